/*
 * Tells the content loader how to fill the core records: which authored key goes to which member,
 * and which values are refused. Each Describe overload covers one type and binds keys to member
 * pointers, with rules such as Required, Min and NonEmpty chained on. RegisterCoreContent then
 * ties names to the top-level types, two through the asset registry and two through the component
 * registry. The key strings are what authored content spells, so renaming one breaks existing
 * content even if the member keeps its name.
 */
#include "core/CoreContent.h"

#include "core/AbilityTreeData.h"
#include "core/CharacterStatsContent.h"
#include "core/GameData.h"
#include "core/GameMode.h"
#include "core/InGameData.h"
#include "core/IngameGlobalData.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"

namespace Quarlow::TowerDefense {

// Required catches a number that is left out, Min and Max one that is out of range. An authored 0
// is still accepted where the minimum is 0.
void Describe(engine::content::Schema<InGameData>& s) {
    // Every tuning number must be authored: a missing one would silently be 0.
    s.Field("TOWER_HEALTH_RESTORE_AMOUNT", &InGameData::TOWER_HEALTH_RESTORE_AMOUNT)
        .Required()
        .Min(0)
        .Max(100);
    // A minimum of 1 keeps the cost of a level positive and growing: with a start of 1,
    // GetRequiredEXP rounds its step of 0.15 up to 1, so level 3 costs 1 + 3 * 1 = 4.
    s.Field("TOWER_STARTING_EXP_REQUIRED", &InGameData::TOWER_STARTING_EXP_REQUIRED)
        .Required()
        .Min(1);
    s.Field("AUTO_RECOVER_HP_TICK", &InGameData::AUTO_RECOVER_HP_TICK).Required().Min(0.01);
    // This base is the numerator of the attack interval in CommonFunction, so a floor above 0
    // keeps the interval from being zero. The monster and character bases below follow the same
    // rule.
    s.Field("TOWER_ATTACK_SPEED_BASE", &InGameData::TOWER_ATTACK_SPEED_BASE).Required().Min(0.01);
    s.Field("MONSTER_ATTACK_SPEED_BASE", &InGameData::MONSTER_ATTACK_SPEED_BASE)
        .Required()
        .Min(0.01);
    s.Field("CHARACTER_ATTACK_SPEED_BASE", &InGameData::CHARACTER_ATTACK_SPEED_BASE)
        .Required()
        .Min(0.01);
    s.Field("MONSTER_SPAWNER_RANDOM_TIMER_MIN", &InGameData::MONSTER_SPAWNER_RANDOM_TIMER_MIN)
        .Min(0);
    s.Field("MONSTER_SPAWNER_RANDOM_TIMER_MAX", &InGameData::MONSTER_SPAWNER_RANDOM_TIMER_MAX)
        .Min(0);
    s.Field("BULLET_ARC_HEIGHT_MIN", &InGameData::BULLET_ARC_HEIGHT_MIN).Required().Min(0);
    s.Field("BULLET_ARC_HEIGHT_MAX", &InGameData::BULLET_ARC_HEIGHT_MAX).Required().Min(0);
    s.Field("MINUTES_PER_ENERGY", &InGameData::MINUTES_PER_ENERGY).Required().Min(1);
    s.Field("MAX_ENERGY", &InGameData::MAX_ENERGY).Required().Min(1);
    s.Field("THIRD_STAR_TIMER", &InGameData::THIRD_STAR_TIMER).Required().Min(0);
    s.Field("MAX_GEM_FREE_DAILY", &InGameData::MAX_GEM_FREE_DAILY).Required().Min(0);
    s.Field("MAX_GOLD_FREE_DAILY", &InGameData::MAX_GOLD_FREE_DAILY).Required().Min(0);
    s.Field("ENERGY_PER_CAMPAIGN", &InGameData::ENERGY_PER_CAMPAIGN).Required().Min(0);
    s.Field("ENERGY_PER_ENDLESS", &InGameData::ENERGY_PER_ENDLESS).Required().Min(0);
    // No minimum is set, so a negative amount is accepted.
    s.Field("PUSH_AMOUNT", &InGameData::PUSH_AMOUNT).Required();
    s.Field("BURN_TICK", &InGameData::BURN_TICK).Required().Min(0.01);
}

// The two strings are the spellings content may use for an AbilityType; the parameter serves only
// to select the overload.
inline const engine::content::EnumInfo<AbilityType>& DescribeEnum(AbilityType) {
    static const engine::content::EnumInfo<AbilityType> info{
        "AbilityType", {{"Stats", AbilityType::Stats}, {"Custom", AbilityType::Custom}}};
    return info;
}

// Amount has no bounds and may be left out, while a price has to be written; 0 is allowed and
// makes the purchase free.
void Describe(engine::content::Schema<AbilityTreePricing>& s) {
    s.Field("Amount", &AbilityTreePricing::Amount);
    s.Field("Price", &AbilityTreePricing::Price).Required().Min(0);
}

// An entry has to state its id, cost and type. The lock list, the stat fields and CustomAbility
// are not marked Required, so code reading them has to allow for their defaults.
void Describe(engine::content::Schema<AbilityTreeData>& s) {
    s.Field("AbilityId", &AbilityTreeData::AbilityId).Required();
    s.Field("AbilityCost", &AbilityTreeData::AbilityCost).Required().Min(0);
    s.Field("AbilityLockId", &AbilityTreeData::AbilityLockId);
    s.Field("AbilityName", &AbilityTreeData::AbilityName).NonEmpty();
    s.Field("AbilityDesc", &AbilityTreeData::AbilityDesc);
    s.Field("AbilityIcon", &AbilityTreeData::AbilityIcon).Picture();
    s.Field("AbilityInactiveIcon", &AbilityTreeData::AbilityInactiveIcon).Picture();
    s.Field("AbilityBackground", &AbilityTreeData::AbilityBackground).Picture();
    s.Field("AbilityInactiveBackground", &AbilityTreeData::AbilityInactiveBackground).Picture();
    s.Field("AbilitySubActive", &AbilityTreeData::AbilitySubActive).Picture();
    s.Field("AbilitySubInactive", &AbilityTreeData::AbilitySubInactive).Picture();
    s.Field("AbilityType", &AbilityTreeData::AbilityType).Required();
    s.Field("AbilityStats", &AbilityTreeData::AbilityStats);
    s.Field("ModifyAmountAndPrice", &AbilityTreeData::ModifyAmountAndPrice);
    s.Field("IsPercent", &AbilityTreeData::IsPercent);
    s.Field("CustomAbility", &AbilityTreeData::CustomAbility);
}

// A tree without entries is refused, whereas the list of trees described next carries no such
// rule.
void Describe(engine::content::Schema<AbilityTree>& s) {
    s.Field("Abilities", &AbilityTree::Abilities).NonEmpty();
}

void Describe(engine::content::Schema<AbilityTreeDataList>& s) {
    s.Field("AbilityTreeDatas", &AbilityTreeDataList::AbilityTreeDatas);
}

// IngameData is required because CommonFunction::Tuning otherwise falls back to zero tuning
// values, which would make attack intervals and EXP costs 0.
void Describe(engine::content::Schema<GameData>& s) {
    s.Field("IngameData", &GameData::IngameData).Required();
    s.Field("Stage", &GameData::Stage);
    s.Field("AbilityTreeList", &GameData::AbilityTreeList);
    s.Field("NotMaxLevelBorderSprite", &GameData::NotMaxLevelBorderSprite).Picture();
    s.Field("MaxLevelBorderSprite", &GameData::MaxLevelBorderSprite).Picture();
    s.Field("NotMaxLevelTextColor", &GameData::NotMaxLevelTextColor);
    s.Field("MaxLevelTextColor", &GameData::MaxLevelTextColor);
    s.Field("LevelLockedSprite", &GameData::LevelLockedSprite).Picture();
    s.Field("LevelSelectedSprite", &GameData::LevelSelectedSprite).Picture();
    s.Field("LevelUnlockedSprite", &GameData::LevelUnlockedSprite).Picture();
    s.Field("LevelSelectedTextColor", &GameData::LevelSelectedTextColor);
    s.Field("LevelUnlockedTextColor", &GameData::LevelUnlockedTextColor);
    s.Field("SelectedStage", &GameData::SelectedStage).Min(0);
    s.Field("SelectedLevel", &GameData::SelectedLevel).Min(0);
    s.Field("SelectedMode", &GameData::SelectedMode);
    s.Field("CurrentGameSpeed", &GameData::CurrentGameSpeed);
}

// GroundTransform is the one anchor that has to be authored; the others may be absent, and their
// readers have to allow for that.
void Describe(engine::content::Schema<IngameGlobalData>& s) {
    s.Field("SkyTransform", &IngameGlobalData::SkyTransform);
    s.Field("SummonUnitTransform", &IngameGlobalData::SummonUnitTransform);
    s.Field("DroneTransform", &IngameGlobalData::DroneTransform);
    s.Field("SubTowerTransform", &IngameGlobalData::SubTowerTransform);
    s.Field("SubBuildingTransform", &IngameGlobalData::SubBuildingTransform);
    s.Field("GroundTransform", &IngameGlobalData::GroundTransform).Required();
    s.Field("MonsterSpawnerTransform", &IngameGlobalData::MonsterSpawnerTransform);
    s.Field("MonsterMeteorTransform", &IngameGlobalData::MonsterMeteorTransform);
    s.Field("RocketCurvePoints", &IngameGlobalData::RocketCurvePoints);
    s.Field("summonBuildingPosition", &IngameGlobalData::summonBuildingPosition);
}

// The strings are the type names that content refers to. AbilityTree and AbilityTreePricing have
// schemas but are not registered under names of their own.
void RegisterCoreContent() {
    engine::content::AssetRegistry::Register<InGameData>("InGameData");
    engine::content::AssetRegistry::Register<AbilityTreeDataList>("AbilityTreeDataList");
    engine::content::ComponentRegistry::Register<GameData>("GameData");
    engine::content::ComponentRegistry::Register<IngameGlobalData>("IngameGlobalData");
}

}  // namespace Quarlow::TowerDefense
