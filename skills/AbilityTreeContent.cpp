/*
 * Maps the ability tree's authored data onto its C++ types: the Describe functions name the
 * fields, and RegisterAbilityTreeContent makes the behaviours known by name. The entries without
 * fields of their own still inherit the base description, so abilityScene can be authored on each
 * custom entry. The strings are the spelling used in the data, so changing one breaks content that
 * has the old name.
 */
#include "skills/AbilityTreeContent.h"

#include "core/CharacterStatsContent.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "skills/AbilityTreeCustom.h"
#include "skills/AbilityTreeManager.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

// The unnamed parameter only selects the overload. The table is built on the first call and lives
// on, so the returned reference stays valid.
inline const engine::content::EnumInfo<CustomAbilityScene>& DescribeEnum(CustomAbilityScene) {
    static const engine::content::EnumInfo<CustomAbilityScene> info{
        "CustomAbilityScene",
        {{"MainMenu", CustomAbilityScene::MainMenu}, {"Ingame", CustomAbilityScene::Ingame}}};
    return info;
}

void Describe(Schema<AbilityUpgradeStats>& s) {
    s.Field("AbilityStats", &AbilityUpgradeStats::AbilityStats).Required();
    s.Field("IsPercent", &AbilityUpgradeStats::IsPercent);
    s.Field("Amount", &AbilityUpgradeStats::Amount).Required();
}

// No authored fields: the manager's stats are filled at run time from the player's purchases and
// the custom entries' boosts.
void Describe(Schema<AbilityTreeManager>&) {}

void Describe(Schema<AbilityTreeCustom>& s) {
    s.Field("abilityScene", &AbilityTreeCustom::abilityScene);
}

void Describe(Schema<AbilityTree_SkillAtTheStart>& s) {
    s.Inherit<AbilityTreeCustom>();
}

void Describe(Schema<AbilityTree_UpgradeStats>& s) {
    s.Inherit<AbilityTreeCustom>();
    // An empty list would let the entry mark itself used without boosting anything.
    s.Field("AbilityUpgradeStats", &AbilityTree_UpgradeStats::AbilityUpgradeStats).NonEmpty();
}

void Describe(Schema<AbilityTree_UpgradeToStoneTower>& s) {
    s.Inherit<AbilityTreeCustom>();
}

void RegisterAbilityTreeContent() {
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<AbilityTreeManager>("AbilityTreeManager");
    ComponentRegistry::Register<AbilityTree_SkillAtTheStart>("AbilityTree_SkillAtTheStart");
    ComponentRegistry::Register<AbilityTree_UpgradeStats>("AbilityTree_UpgradeStats");
    ComponentRegistry::Register<AbilityTree_UpgradeToStoneTower>("AbilityTree_UpgradeToStoneTower");
}

}  // namespace Quarlow::TowerDefense
