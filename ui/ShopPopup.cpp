/*
 * Builds the shop's list afresh each time the popup is enabled: one pack per catalogue row and,
 * inside it, one ShopItemUI entry per price. UpdatePackAndItemUI resets the scroll and the gem
 * text, then DisplayItem replaces the old rows and lays out the new ones. LateUpdate keeps the gem
 * text current and, if isForceUpdateCanvas was set, repeats the layout once, using rows_ and
 * relayout_ left by DisplayItem.
 */
#include "ui/ShopPopup.h"

#include <string>

#include "core/PlayerResources.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/RectTransform.h"
#include "ui/ShopItemUI.h"

namespace Quarlow::UI {

namespace {

void Arrange(engine::GameObject* obj) {
    if (!obj) return;
    if (auto* layout = obj->GetComponent<engine::LayoutGroup>()) layout->Arrange();
}

// The rows' holder grows to hold its column, so the list knows how far it can scroll.
void FitToRows(engine::GameObject* obj) {
    auto* layout = obj ? obj->GetComponent<engine::LayoutGroup>() : nullptr;
    auto* rect = obj ? obj->GetComponent<engine::RectTransform>() : nullptr;
    if (!layout || !rect || layout->axis != engine::LayoutAxis::Vertical) return;
    float height = layout->paddingStart;
    int shown = 0;
    for (const auto& child : obj->children()) {
        // Rows that DisplayItem has just destroyed may still be among the children; counting them
        // would make the list too long.
        if (child->IsDestroyed() || !child->activeSelf()) continue;
        if (const auto* r = child->GetComponent<engine::RectTransform>()) {
            // With paddingStart 10, spacing 5 and two rows of 100, the height is 10 + 100 + (100 +
            // 5) = 215.
            height += r->sizeDelta.y + (shown > 0 ? layout->spacing : 0);
            ++shown;
        }
    }
    rect->sizeDelta.y = height;
}

}  // namespace

void ShopPopup::OnEnable() {
    UpdatePackAndItemUI();
}

void ShopPopup::UpdatePackAndItemUI() {
    if (engine::ScrollList* list = scrollRect.Get()) {
        list->normalizedPosition = 1;
        if (engine::RectTransform* rows = list->content) {
            // Taken once, on the first opening; reading it again later would save a scrolled place
            // as home.
            if (!rowsHome_) rowsHome_ = rows->anchoredPosition;
            rows->anchoredPosition = *rowsHome_;
        }
    }
    if (engine::Text* text = gemText.Get())
        if (const PlayerResources* player = PlayerResources::Instance.Get())
            text->text = std::to_string(*(gemsShown_ = player->Gem));
    DisplayItem();
}

void ShopPopup::DisplayItem() {
    // Entries are created under their pack, so the packs alone are tracked.
    for (auto& row : rows_)
        if (engine::GameObject* obj = row.Get()) engine::Destroy(obj);
    rows_.clear();
    engine::GameObject* content = contentTransform.Get();
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!shopData || !content || !db || itemPackObject.empty() || itemObject.empty()) {
        engine::Log::Warning("The shop has no catalogue or templates; it shows no entries");
        return;
    }
    for (const ShopItemData& row : shopData->itemDatas) {
        engine::GameObject* pack = db->Instantiate(itemPackObject.id, content);
        if (!pack) return;
        rows_.emplace_back(pack);
        for (const ShopItemPriceData& entry : row.itemPrices) {
            engine::GameObject* item = db->Instantiate(itemObject.id, pack);
            auto* ui = item ? item->GetComponent<ShopItemUI>() : nullptr;
            // All entries use one template, so if this one lacks the component the others would
            // too, and building stops here.
            if (!ui) {
                engine::Log::Warning("The shop's entry template has no ShopItemUI");
                if (item) engine::Destroy(item);
                return;
            }
            ui->Initialzation(row.itemType, entry);
        }
        Arrange(pack);
    }
    // The packs are laid out before the column that holds them, and the height is measured last.
    Arrange(content);
    FitToRows(content);
    relayout_ = isForceUpdateCanvas;
}

void ShopPopup::LateUpdate() {
    // Purchases and ad rewards change the gems while the shop stays open.
    if (engine::Text* text = gemText.Get())
        if (const PlayerResources* player = PlayerResources::Instance.Get())
            if (gemsShown_ != player->Gem) {
                gemsShown_ = player->Gem;
                text->text = std::to_string(player->Gem);
            }
    // Once more at the end of the frame, after the rows' own widgets have settled.
    if (!relayout_) return;
    // Cleared first, so the repeat happens once per DisplayItem and not on every frame.
    relayout_ = false;
    for (auto& row : rows_) Arrange(row.Get());
    Arrange(contentTransform.Get());
    FitToRows(contentTransform.Get());
}

}  // namespace Quarlow::UI
