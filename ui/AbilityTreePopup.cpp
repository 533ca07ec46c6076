/*
 * Builds the ability tree page, scales it to the room it has and runs the detail area with its buy
 * button. The first enabling creates one group per authored tree and lets the groups create their
 * entries; LateUpdate then refits the row whenever the container changes size. A tapped entry
 * arrives in UpdateAbilityDetail and becomes the selection, which BuyAbility uses to send the
 * purchase back to that entry. The selection lasts until another entry is tapped or the page is
 * disabled.
 */
#include "ui/AbilityTreePopup.h"

#include <algorithm>
#include <charconv>

#include "core/AbilityTreeRules.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/RectTransform.h"
#include "ui/AbilityTreeGroup.h"
#include "ui/AbilityTreeObjectUI.h"

namespace Quarlow::UI {

using TowerDefense::AbilityTreeData;
using TowerDefense::AbilityType;
namespace Rules = TowerDefense::AbilityTreeRules;

namespace {

void Show(const engine::WeakRef<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* o = obj.Get()) o->SetActive(shown);
}

void ShowTextObject(const engine::WeakRef<engine::Text>& text, bool shown) {
    if (engine::Text* t = text.Get()) t->gameObject()->SetActive(shown);
}

// Grows or shrinks a widget tree by `by`: sizes, offsets, texts and the gaps of its layouts.
void ScaleWidgets(engine::GameObject& o, float by) {
    // Multiplies the current values, so repeated calls compound; the caller has to pass the step
    // from the present scale, not the final scale.
    if (auto* r = o.GetComponent<engine::RectTransform>()) {
        r->sizeDelta = r->sizeDelta * by;
        r->anchoredPosition = r->anchoredPosition * by;
    }
    if (auto* t = o.GetComponent<engine::Text>()) t->fontSize *= by;
    if (auto* l = o.GetComponent<engine::LayoutGroup>()) {
        l->spacing *= by;
        l->paddingStart *= by;
    }
    for (const auto& child : o.children()) ScaleWidgets(*child, by);
}

}  // namespace

// Gives the shortest text that reads back as the same float: 5 becomes "5" and 1.5 becomes "1.5",
// where std::to_string would print "5.000000". to_chars writes no terminator, so the string is
// made from the range up to end.
std::string AbilityTreePopup::AmountText(float amount) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(amount);
}

void AbilityTreePopup::Awake() {
    if (engine::Button* button = buyButton.Get())
        buyListener_ = button->onClick.AddListener([this] { BuyAbility(); });
}

void AbilityTreePopup::OnDestroy() {
    if (engine::Button* button = buyButton.Get()) button->onClick.RemoveListener(buyListener_);
}

void AbilityTreePopup::OnEnable() {
    if (!isInit) Build();
    // Nothing is chosen when the page opens: the detail area waits for a tap.
    if (!selectedAbilityUI) {
        ShowTextObject(abilityDetailText, false);
        Show(boughtButtonObject, false);
        Show(priceButtonObject, false);
    }
}

// The selected entry stops wobbling before the reference is dropped, as it could not be reached
// through the selection afterwards. With the selection empty, the next OnEnable starts with a
// blank detail area.
void AbilityTreePopup::OnDisable() {
    ShowTextObject(abilityDetailText, false);
    Show(boughtButtonObject, false);
    Show(priceButtonObject, false);
    if (AbilityTreeObjectUI* selected = selectedAbilityUI.Get()) selected->Unclicked();
    selectedAbilityUI.Reset();
}

void AbilityTreePopup::Build() {
    // Set before the checks, so a build that stops at a warning is not tried again on the next
    // enabling.
    isInit = true;
    if (!abilityTree)
        if (const TowerDefense::GameData* game = TowerDefense::GameData::Instance.Get())
            abilityTree = game->AbilityTreeList;
    engine::GameObject* container = abilityTransform.Get();
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!abilityTree || !container || !db || abilityGroup.empty()) {
        engine::Log::Warning("The ability tree page has no tree, container or group template");
        return;
    }
    for (const auto& child : container->children()) engine::Destroy(child.get());
    groupList.clear();
    // All groups are made before any is filled. Each tree adds exactly one group, so the same
    // index pairs groupList with AbilityTreeDatas below.
    for (std::size_t i = 0; i < abilityTree->AbilityTreeDatas.size(); ++i) {
        engine::GameObject* made = db->Instantiate(abilityGroup.id, container);
        AbilityTreeGroup* group = made ? made->GetComponent<AbilityTreeGroup>() : nullptr;
        if (!group) {
            engine::Log::Warning("The ability tree's group template has no AbilityTreeGroup");
            if (made) engine::Destroy(made);
            return;
        }
        made->SetName("Group" + std::to_string(i + 1));
        groupList.emplace_back(group);
    }
    std::vector<AbilityTransform> previous;
    for (std::size_t i = 0; i < groupList.size(); ++i) {
        AbilityTreeGroup* group = groupList[i].Get();
        if (i == 0) group->IsFirst();
        // Each group receives the positions returned by the one before it; the first gets an empty
        // list.
        previous = group->Initialization(&abilityTree->AbilityTreeDatas[i], this, previous);
    }
    for (const auto& ref : groupList)
        if (AbilityTreeGroup* group = ref.Get()) group->InitUI();
    // New widgets have their authored size, so the scale starts at 1 again, and clearing the
    // remembered room makes FitTree measure them.
    fit_ = 1;
    fittedTo_ = {};
    FitTree();
    if (engine::LayoutGroup* layout = horizontalLayout.Get()) layout->Arrange();
}

void AbilityTreePopup::LateUpdate() {
    if (isInit) FitTree();
}

// Scales the row down until it fits the container in both directions, and back up when room
// returns, though never beyond the authored size. Called every frame from LateUpdate, it leaves at
// once while the container's size is the one last fitted.
void AbilityTreePopup::FitTree() {
    engine::GameObject* container = abilityTransform.Get();
    const auto* area = container ? container->GetComponent<engine::RectTransform>() : nullptr;
    if (!area || area->size() == fittedTo_) return;
    const engine::Vec2 room = area->size();
    engine::LayoutGroup* layout = horizontalLayout.Get();
    // The row of groups as it stands now.
    float width = layout ? layout->paddingStart : 0, height = 0;
    int shown = 0;
    for (const auto& child : container->children()) {
        // Destroyed children can still be listed, such as those Build has just cleared; counting
        // them would make the row look too wide.
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        if (const auto* r = child->GetComponent<engine::RectTransform>()) {
            // The gap goes before every group but the first, so two groups 300 wide with a spacing
            // of 40 add 640.
            width += r->sizeDelta.x + (shown > 0 && layout ? layout->spacing : 0);
            height = std::max(height, r->sizeDelta.y);
            ++shown;
        }
    }
    // Returns without storing the room, so the next frame tries again, and keeps zero sizes out of
    // the divisions below.
    if (shown == 0 || width <= 0 || height <= 0) return;
    // The widths measured here already include fit_, so multiplying by it gives the scale relative
    // to the authored size. A row 1000 wide in a room of 800 gets 0.8. If the room grows to 900,
    // the row, now 800 wide, gets 0.8 * 900 / 800 = 0.9, and by is 1.125. The example assumes that
    // height is not the tighter limit.
    const float wanted = std::min({1.0f, fit_ * room.x / width, fit_ * room.y / height});
    const float by = wanted / fit_;
    // Inactive groups are scaled too, although they were not measured, so that they match the
    // others when shown.
    for (const auto& child : container->children())
        if (!child->IsDestroyed()) ScaleWidgets(*child, by);
    if (layout) {
        layout->spacing *= by;
        layout->paddingStart *= by;
        layout->Arrange();
    }
    fit_ = wanted;
    fittedTo_ = room;
}

// Searches group by group and returns the first entry with this id, or null when none has it.
AbilityTreeObjectUI* AbilityTreePopup::EntryOf(int abilityId) const {
    for (const auto& g : groupList)
        if (const AbilityTreeGroup* group = g.Get())
            for (const auto& e : group->spawnAbility)
                if (AbilityTreeObjectUI* entry = e.Get();
                    entry && entry->abilityTreeData &&
                    entry->abilityTreeData->AbilityId == abilityId)
                    return entry;
    return nullptr;
}

// Called on a tap and again after a purchase, so price, amount and buttons follow the new record.
// Null data leaves the present selection alone.
void AbilityTreePopup::UpdateAbilityDetail(const AbilityTreeData* data,
                                           AbilityTreeObjectUI* abilityTreeObjectUI) {
    if (!data) return;
    AbilityTreeObjectUI* previous = selectedAbilityUI.Get();
    // Only a different entry is released; tapping or buying the selected one leaves its wobble
    // running.
    if (previous && previous != abilityTreeObjectUI) previous->Unclicked();
    selectedAbilityUI = abilityTreeObjectUI;
    ShowTextObject(abilityDetailText, true);
    std::string detail = data->AbilityDesc;

    const PlayerResources* player = PlayerResources::Instance.Get();
    const TowerDefense::AbilityTreeUpgraded* record =
        player ? Rules::FindRecord(*player, data->AbilityId) : nullptr;
    const bool bought = record && record->IsBought;
    Show(boughtButtonObject, bought);
    Show(priceButtonObject, !bought);

    int price = data->AbilityCost;
    if (data->AbilityType == AbilityType::Stats && !data->ModifyAmountAndPrice.empty()) {
        const int last = data->SubLevels() - 1;
        // The sub-level reached is also the index of the next one to buy. With three sub-levels, a
        // record at 1 shows row 1, and a finished one at 3 is clamped to row 2; no record shows
        // row 0.
        const int index = record ? std::clamp(record->AbilitySubLevel, 0, last) : 0;
        const TowerDefense::AbilityTreePricing& at =
            data->ModifyAmountAndPrice[static_cast<std::size_t>(index)];
        detail += " <color=#FA6F34>" + AmountText(at.Amount) +
                  (data->IsPercent ? "%</color>" : "</color>");
        price = at.Price;
    }
    if (engine::Text* text = abilityDetailText.Get()) text->text = detail;
    if (engine::Text* text = abilityPriceText.Get()) text->text = std::to_string(price);
}

// Does nothing without a selection. Otherwise the entry makes the purchase and calls
// UpdateAbilityDetail when it succeeds.
void AbilityTreePopup::BuyAbility() {
    if (AbilityTreeObjectUI* selected = selectedAbilityUI.Get()) selected->BuyAbility();
}

}  // namespace Quarlow::UI
