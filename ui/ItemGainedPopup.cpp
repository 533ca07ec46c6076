/*
 * Lists received items in a popup: each entry gets a row made from the template, and the row sets
 * its own icon and amount. Filling the popup again replaces the earlier rows.
 */
#include "ui/ItemGainedPopup.h"

#include <string>

#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "progress/SpriteDataManager.h"

namespace Quarlow::UI {

void ItemGainedUI::Initialization(ItemType itemType, int amount) {
    // Without the sprite table the icon stays as it was, and the amount is still written.
    if (engine::Image* image = rewardImage.Get())
        if (const SpriteDataManager* sprites = SpriteDataManager::Instance.Get())
            image->sprite = sprites->GetItemSprite(itemType);
    if (engine::Text* text = rewardText.Get()) text->text = "x" + std::to_string(amount);
}

void ItemGainedPopup::Initialization(const std::vector<ItemGained>& listReward) {
    engine::GameObject* parent = rewardTransformParent.Get();
    if (!parent) {
        engine::Log::Warning(gameObject()->name() + " has no parent for its rows");
        return;
    }
    // Done before the empty check, so an empty list clears the popup without a warning.
    for (const auto& child : parent->children()) engine::Destroy(child.get());
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (listReward.empty()) return;
    if (!db || rewardObject.empty()) {
        engine::Log::Warning(gameObject()->name() + " has no row template; nothing is listed");
        return;
    }
    for (const ItemGained& item : listReward) {
        engine::GameObject* row = db->Instantiate(rewardObject.id, parent);
        auto* ui = row ? row->GetComponent<ItemGainedUI>() : nullptr;
        // A row without its component cannot be filled, so it is removed and the filling stops;
        // further rows would come from the same template.
        if (!ui) {
            engine::Log::Warning(gameObject()->name() + ": the row template has no ItemGainedUI");
            if (row) engine::Destroy(row);
            return;
        }
        ui->Initialization(item.itemType, item.amount);
    }
}

}  // namespace Quarlow::UI
