/*
 * Makes a slot's working copy of a skill by assigning field by field onto a default record. A
 * field that is not assigned here keeps its default, and that holds for fields added to SkillData
 * later too, so each new play field needs its own line.
 */
#include "battle/SkillData.h"

namespace Quarlow::TowerDefense {

SkillData CloneSkillData(const SkillData& skill) {
    // Starts from the defaults: a boss skill with IsBossSkill true and RageCap 50 gives a copy
    // with false and 0.
    SkillData c;
    c.SkillId = skill.SkillId;
    c.SkillName = skill.SkillName;
    c.SkillDesc = skill.SkillDesc;
    c.SkillCooldownType = skill.SkillCooldownType;
    c.SkillCooldown = skill.SkillCooldown;
    c.SkillType = skill.SkillType;
    c.SkillSpawnType = skill.SkillSpawnType;
    c.SkillIcon = skill.SkillIcon;
    c.SkillVFX = skill.SkillVFX;
    c.SkillBagSlot = skill.SkillBagSlot;
    c.SkillRange = skill.SkillRange;
    c.IsAdSkill = skill.IsAdSkill;
    c.IsUseSlot = skill.IsUseSlot;
    c.IsUpgradeTower = skill.IsUpgradeTower;
    c.LinkedSkillId = skill.LinkedSkillId;
    c.AppearAfterMaxSlot = skill.AppearAfterMaxSlot;
    c.IsUsingModifyStatsSkill = skill.IsUsingModifyStatsSkill;
    // The vector is copied with its entries, so raising CurrentLevel or Amount in the copy leaves
    // the catalogue's entry as it was.
    c.SkillModifyStatsDatas = skill.SkillModifyStatsDatas;
    c.IsUsingSummonSkill = skill.IsUsingSummonSkill;
    c.SummonIteration = skill.SummonIteration;
    c.SkillStats = skill.SkillStats;
    c.SkillLevelUpStats = skill.SkillLevelUpStats;
    c.SummonUnits = skill.SummonUnits;
    c.SummonUnitSkin = skill.SummonUnitSkin;
    c.IsUsingBulletSkill = skill.IsUsingBulletSkill;
    c.SkillBullet = skill.SkillBullet;
    c.Type = skill.Type;
    c.UsingEffect = skill.UsingEffect;
    c.IsAoe = skill.IsAoe;
    c.EffectName = skill.EffectName;
    c.EffectDesc = skill.EffectDesc;
    c.EffectStackable = skill.EffectStackable;
    c.EffectDuration = skill.EffectDuration;
    c.EffectObject = skill.EffectObject;
    c.EffectTick = skill.EffectTick;
    c.EffectIcon = skill.EffectIcon;
    c.EffectVFX = skill.EffectVFX;
    c.EffectModifiedStat = skill.EffectModifiedStat;
    c.EffectModifyAmount = skill.EffectModifyAmount;
    c.EffectModifyPercent = skill.EffectModifyPercent;
    return c;
}

}  // namespace Quarlow::TowerDefense
