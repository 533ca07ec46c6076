#pragma once

#include <string>
#include <vector>

#include "battle/SkillStateMachine.h"
#include "core/Stats.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

enum class SkillType : int {
    Active = 0,
    Passive = 1,
    AutoActive = 2,
};

enum class SkillCooldownType : int {
    Timer = 0,
    BasicAttack = 1,
    Hit = 2,
};

enum class SkillSpawnType : int {
    None = 0,
    Bullet = 1,
    Target = 2,
    Unit = 3,
    Building = 4,
};

enum class BulletType : int {
    Bullet = 0,
    Spawn = 1,
    Lazer = 2,
    Arc = 3,
};

enum class BossSkillTarget : int {
    Tower = 0,
    Unit = 1,
    Both = 2,
};

// One stat change of a stat boost, the hero's button skill or a boss skill.
struct SkillModifyStatsData {
    CharacterStats ModifyStats = CharacterStats::MaxHealth;
    float Amount = 0;
    bool IsPercent = false;
    // How long the hero skill's boost lasts.
    float Duration = 0;
    int CurrentLevel = 1;
    int MaxLevel = 5;
    // Amounts of the later picks of a passive skill.
    std::vector<float> LevelUpStats;
};

// What a summon, a thunder cloud, a boss summon or a tomb creates.
struct SkillSummonUnit {
    engine::content::TemplateRef UnitObject;
    std::string UnitSprite;
    engine::content::TemplateRef UnitBullet;
};

// One skill of the catalogue: slot skills, stat boosts, the hero's button skill and boss skills.
// Sprites are named as the front end names them; object templates by template id.
struct SkillData {
    int SkillId = 0;
    std::string SkillName;
    std::string SkillDesc;
    std::vector<std::string> SkillLevelUpDesc;
    int SkillLevelLocked = 0;
    Quarlow::TowerDefense::SkillCooldownType SkillCooldownType = SkillCooldownType::Timer;
    int SkillCooldown = 0;
    Quarlow::TowerDefense::SkillType SkillType = SkillType::Active;
    Quarlow::TowerDefense::SkillSpawnType SkillSpawnType = SkillSpawnType::None;
    std::string SkillIcon;
    engine::content::TemplateRef SkillVFX;
    engine::content::TemplateRef SkillBagSlot;
    int SkillRange = 0;
    bool IsAdSkill = false;
    bool IsUseSlot = true;
    bool IsUpgradeTower = false;
    int LinkedSkillId = 0;
    bool AppearAfterMaxSlot = false;
    bool IsTriggerByHealthLeft = false;
    float HealthLeftToTrigger = 0;
    bool IsBossSkill = false;
    Quarlow::TowerDefense::BossSkillTarget BossSkillTarget = BossSkillTarget::Tower;
    bool IsUsingCustomSkill = false;
    engine::content::TemplateRef CustomBossSkill;
    bool IsRageTypeSkill = false;
    float RageCap = 0;
    bool IsUsingModifyStatsSkill = false;
    std::vector<SkillModifyStatsData> SkillModifyStatsDatas;
    Stats SkillStats;
    std::vector<Stats> SkillLevelUpStats;
    bool IsUsingSummonSkill = false;
    float SummonIteration = 0;
    std::string SummonUnitSkin;
    std::vector<SkillSummonUnit> SummonUnits;
    bool IsUsingBulletSkill = false;
    engine::content::TemplateRef SkillBullet;
    BulletType Type = BulletType::Bullet;
    bool UsingEffect = false;
    bool IsAoe = false;
    std::string EffectName;
    std::string EffectDesc;
    bool EffectStackable = false;
    int EffectDuration = 0;
    engine::content::TemplateRef EffectObject;
    bool EffectTick = false;
    std::string EffectIcon;
    engine::content::TemplateRef EffectVFX;
    CharacterStats EffectModifiedStat = CharacterStats::MaxHealth;
    float EffectModifyAmount = 0;
    bool EffectModifyPercent = false;
    bool IsStunEffect = false;
    float StunDuration = 0;
};

// The skill catalogue, in authored order.
struct SkillList {
    std::vector<SkillData*> SkillDatas;
};

// A slot's own working copy of a skill: the play fields are copied, while the boss-skill and
// level-lock fields keep their defaults. Lives beside the record because core cannot see skills.
SkillData CloneSkillData(const SkillData& skill);

// A summon skill whose building monsters can target: it builds sub-towers.
inline bool IsSubTowerSkill(const SkillData& skill) {
    return skill.SkillSpawnType == SkillSpawnType::Building && skill.SkillStats.CanBeTargeted;
}

}  // namespace Quarlow::TowerDefense
