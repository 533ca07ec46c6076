/*
 * Draws one ability of the tree, reacts to taps on it and carries out its purchase. Initialization
 * builds the sub-level markers and sets the first look from the player's record; after that a tap
 * sends the entry to the popup's detail area, and the popup's buy button comes back through
 * BuyAbility. A purchase raises UnlockNewAbilityEvent, by which other enabled entries learn that
 * one of their locks may have opened. The player's record is looked up afresh each time, so the
 * widgets hold no progress of their own.
 */
#include "ui/AbilityTreeObjectUI.h"

#include <algorithm>

#include "core/AbilityTreeRules.h"
#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/tween/Tweens.h"
#include "progress/SaveGameManager.h"
#include "skills/AbilityTreeManager.h"
#include "ui/AbilityTreePopup.h"
#include "ui/MainMenuUIManager.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

using TowerDefense::AbilityPurchase;
using TowerDefense::AbilityTreeData;
using TowerDefense::AbilityTreeManager;
using TowerDefense::AbilityType;
namespace Rules = TowerDefense::AbilityTreeRules;

namespace {

// An empty sprite name keeps the picture the image already has; only its visibility changes.
void SetImage(const engine::WeakRef<engine::Image>& image, const std::string& sprite, bool shown) {
    engine::Image* i = image.Get();
    if (!i) return;
    if (!sprite.empty()) i->sprite = sprite;
    i->gameObject()->SetActive(shown);
}

}  // namespace

void AbilityTreeObjectUI::Awake() {
    if (engine::Button* button = buttonObject.Get())
        listener_ = button->onClick.AddListener([this] { Clicked(); });
}

void AbilityTreeObjectUI::OnDestroy() {
    if (engine::Button* button = buttonObject.Get()) button->onClick.RemoveListener(listener_);
    // The wobble loops without end on the icon's transform, so it has to be stopped before the
    // entry goes away.
    rotateIconSeq.Kill();
}

void AbilityTreeObjectUI::OnEnable() {
    EventRegister::EventStart<UnlockNewAbilityEvent>(this);
}

// A disabled entry hears no unlock events. Unclicked also ends the wobble and clears clicked_, so
// the next tap after enabling can start it again.
void AbilityTreeObjectUI::OnDisable() {
    EventRegister::EventStop<UnlockNewAbilityEvent>(this);
    Unclicked();
}

// Can be run again on the same entry: old markers are destroyed and the list is rebuilt. Null data
// is stored, but leaves the widgets as they were.
void AbilityTreeObjectUI::Initialization(const AbilityTreeData* data, AbilityTreePopup* popup) {
    abilityTreeData = data;
    abilityTreePopup = popup;
    if (!data) return;
    if (engine::Text* name = abilityNameText.Get()) name->text = data->AbilityName;
    engine::GameObject* row = subTransform.Get();
    if (row)
        for (const auto& child : row->children()) engine::Destroy(child.get());
    subLevelObject.clear();
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (row && db && !subAbilityObject.empty()) {
        for (int i = 0; i < data->SubLevels(); ++i) {
            engine::GameObject* marker = db->Instantiate(subAbilityObject.id, row);
            if (!marker) break;
            marker->SetName("Sub" + std::to_string(i + 1));
            // A marker without an Image still takes its slot as an empty reference, so index i
            // keeps meaning sub-level i + 1.
            subLevelObject.emplace_back(marker->GetComponent<engine::Image>());
        }
    }
    const PlayerResources* player = PlayerResources::Instance.Get();
    const TowerDefense::AbilityTreeUpgraded* record =
        player ? Rules::FindRecord(*player, data->AbilityId) : nullptr;
    // No record means nothing has been bought yet, so each marker starts as open.
    UpdateSubLevels(record ? record->AbilitySubLevel : 0);
    CheckLockAbility();
}

// With reached = 2 and five markers, indexes 0 and 1 get the active sprite and 2 to 4 the inactive
// one.
void AbilityTreeObjectUI::UpdateSubLevels(int reached) {
    if (!abilityTreeData) return;
    for (std::size_t i = 0; i < subLevelObject.size(); ++i)
        if (engine::Image* marker = subLevelObject[i].Get())
            marker->sprite = static_cast<int>(i) < reached ? abilityTreeData->AbilitySubActive
                                                           : abilityTreeData->AbilitySubInactive;
}

// The look is settled in two steps: first by ownership, then an unlocked entry is given the active
// pictures even if it is not owned yet. The inactive look therefore remains only on entries that
// are both locked and not owned.
void AbilityTreeObjectUI::CheckLockAbility() {
    const AbilityTreeData* data = abilityTreeData;
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (!data || !player) return;
    const bool hasBackground = !data->AbilityBackground.empty();
    const bool owned = Rules::FindRecord(*player, data->AbilityId) != nullptr;
    if (owned) {
        SetImage(abilityIcon, data->AbilityIcon, true);
        SetImage(abilityBackground, data->AbilityBackground, hasBackground);
    } else {
        // A locked entry with a background shows the background alone; the icon appears only when
        // there is none.
        SetImage(abilityIcon, data->AbilityInactiveIcon, !hasBackground);
        SetImage(abilityBackground, data->AbilityInactiveBackground, hasBackground);
    }
    isLocked = Rules::IsLocked(*data, *player);
    if (!isLocked) {
        SetImage(abilityIcon, data->AbilityIcon, true);
        SetImage(abilityBackground, data->AbilityBackground, hasBackground);
    }
    if (engine::GameObject* lock = lockObject.Get()) lock->SetActive(isLocked);
}

void AbilityTreeObjectUI::Clicked() {
    // Runs before the clicked_ test, so a repeated tap refreshes the details without starting a
    // second wobble over the first.
    if (AbilityTreePopup* popup = abilityTreePopup.Get())
        popup->UpdateAbilityDetail(abilityTreeData, this);
    if (clicked_) return;
    clicked_ = true;
    engine::Image* icon = abilityIcon.Get();
    if (!icon) return;
    engine::Transform& t = icon->gameObject()->transform();
    // Unscaled: an open popup pauses the game, and the chosen entry keeps moving under it.
    rotateIconSeq = engine::Tweens::NewSequence();
    // The middle leg covers 8 degrees where the outer ones cover 4, so it takes twice as long and
    // the speed stays even. Each round starts and ends at 0, which keeps the loop from jumping.
    rotateIconSeq.Append(engine::Tweens::LocalRotate(t, -WOBBLE_DEGREES, 0.125f))
        .Append(engine::Tweens::LocalRotate(t, WOBBLE_DEGREES, 0.25f))
        .Append(engine::Tweens::LocalRotate(t, 0, 0.125f))
        .SetLoops(-1)
        .SetUpdate(true);
}

// The kill can stop the icon at any angle, so the rotation is set back to upright by hand.
void AbilityTreeObjectUI::Unclicked() {
    clicked_ = false;
    rotateIconSeq.Kill();
    if (engine::Image* icon = abilityIcon.Get())
        icon->gameObject()->transform().SetLocalRotationZ(0);
}

// Only a completed purchase gets past the switch. A locked or finished entry returns silently, and
// a lack of gold opens the popup for it. After that the order is effect, save, then display.
void AbilityTreeObjectUI::BuyAbility() {
    const AbilityTreeData* data = abilityTreeData;
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!data || !player) return;
    switch (Rules::Buy(*data, *player)) {
        case AbilityPurchase::Locked:
        case AbilityPurchase::AlreadyComplete:
            return;
        case AbilityPurchase::NotEnoughGold:
            if (PopupManager* popups = PopupManager::Instance.Get())
                popups->OpenOutOfStuffPopup(ItemType::gold, true);
            return;
        case AbilityPurchase::Bought:
            break;
    }
    // Looked up after Buy, so the amount and the markers follow the level just reached.
    const TowerDefense::AbilityTreeUpgraded* record = Rules::FindRecord(*player, data->AbilityId);
    const int reached = record ? record->AbilitySubLevel : 0;
    AbilityTreeManager* manager = AbilityTreeManager::Instance.Get();
    if (data->AbilityType == AbilityType::Custom) {
        if (manager) manager->AddCustom(data->CustomAbility);
    } else {
        // The amount is used only when BoughtAmount returns true; otherwise no stat is added, but
        // the markers are still updated.
        if (float amount = 0; manager && record && Rules::BoughtAmount(*data, *record, amount))
            manager->AddStats(data->AbilityStats, amount, false);
        UpdateSubLevels(reached);
    }
    // The gold and the entry reach the file together, before anything else is shown: a crash
    // from here on neither loses the entry nor gives it for free.
    if (GameSave::SaveGameManager* saves = GameSave::SaveGameManager::instance.Get())
        saves->SaveGame();
    UnlockNewAbilityEvent::Trigger(data->AbilityId);
    // The entry refreshes itself directly, since OnEvent reacts only to ids in its own lock list.
    CheckLockAbility();
    if (AbilityTreePopup* popup = abilityTreePopup.Get()) popup->UpdateAbilityDetail(data, this);
    if (MainMenuUIManager* menu = MainMenuUIManager::Instance.Get()) menu->UpdateResourcesUI();
}

// Entries that do not list the bought ability among their locks skip the check, as this purchase
// is not one of their conditions.
void AbilityTreeObjectUI::OnEvent(UnlockNewAbilityEvent e) {
    if (!abilityTreeData) return;
    const auto& locks = abilityTreeData->AbilityLockId;
    if (std::find(locks.begin(), locks.end(), e.UnlockedId) != locks.end()) CheckLockAbility();
}

}  // namespace Quarlow::UI
