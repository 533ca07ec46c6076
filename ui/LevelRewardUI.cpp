/*
 * Builds reward lists for other UI: FillRows clears the parent and makes a row from the template
 * for each reward, and Initialization writes the icon and amount into it. Describe registers the
 * row's two references with the content schema by name.
 */
#include "ui/LevelRewardUI.h"

#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Schema.h"
#include "progress/SpriteDataManager.h"

namespace Quarlow::UI {

void LevelRewardUI::Describe(engine::content::Schema<LevelRewardUI>& s) {
    s.Field("rewardText", &LevelRewardUI::rewardText);
    s.Field("rewardImage", &LevelRewardUI::rewardImage);
}

void LevelRewardUI::Initialization(ItemType itemType, int amount) {
    // Without the sprite table the row keeps its authored icon.
    if (engine::Image* image = rewardImage.Get())
        if (const SpriteDataManager* sprites = SpriteDataManager::Instance.Get())
            image->sprite = sprites->GetItemSprite(itemType);
    if (engine::Text* text = rewardText.Get()) text->text = std::to_string(amount);
}

void LevelRewardUI::FillRows(engine::GameObject* parent,
                             const engine::content::TemplateRef& rowTemplate,
                             const std::vector<TowerDefense::LevelReward>& rewards,
                             const std::string& owner) {
    // With no parent nothing is cleared or made; owner serves only to name the caller in the
    // warnings.
    if (!parent) {
        engine::Log::Warning(owner + " has no parent for its reward rows");
        return;
    }
    // The old rows go before the checks below, so an empty list or a missing template leaves the
    // parent cleared, not showing earlier rewards.
    for (const auto& child : parent->children()) engine::Destroy(child.get());
    if (rewards.empty()) return;
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!db || rowTemplate.empty()) {
        engine::Log::Warning(owner + " has no reward row template; the rewards are not shown");
        return;
    }
    for (const TowerDefense::LevelReward& reward : rewards) {
        engine::GameObject* row = db->Instantiate(rowTemplate.id, parent);
        // One failure ends the filling, since the other rows use the same template.
        if (!row) return;
        LevelRewardUI* ui = row->GetComponent<LevelRewardUI>();
        if (!ui) {
            engine::Log::Warning(owner + ": the reward row template has no LevelRewardUI");
            // Removed so that no unfilled row stays in the list.
            engine::Destroy(row);
            return;
        }
        ui->Initialization(reward.RewardType, reward.RewardAmount);
    }
}

}  // namespace Quarlow::UI
