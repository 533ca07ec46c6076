/*
 * Tells the content loader how skills, tower slots, boss skills and a few related objects are
 * written in data. The DescribeEnum overloads tie text names to enum values, the Describe
 * overloads tie field names to members along with limits and required marks, and
 * RegisterSkillsContent enters the types under their content names. Each type registered there has
 * its Describe above it, so a new kind needs both. These strings are part of the data format:
 * changing one means changing the content written with it.
 */
#include "skills/SkillsContent.h"

#include <mutex>

#include "battle/BossSkillSlot.h"
#include "battle/MonsterMeteorBullet.h"
#include "battle/SkillData.h"
#include "battle/Tomb.h"
#include "core/CharacterStatsContent.h"
#include "core/StatsContent.h"
#include "engine/Effect.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "skills/BossAttackSpeedRageSkill.h"
#include "skills/BossAttackSummonSkill.h"
#include "skills/BossChargeSkill.h"
#include "skills/BossHealingSkill.h"
#include "skills/BossLifeStealSkill.h"
#include "skills/BossStunSkill.h"
#include "skills/SkillBag.h"
#include "skills/SkillSlot.h"
#include "skills/SkillSlotBlackhole.h"
#include "skills/SkillSlotBullet.h"
#include "skills/SkillSlotSummon.h"
#include "skills/SkillSlotThunderCloud.h"

namespace Quarlow::TowerDefense {

using engine::content::EnumInfo;
using engine::content::Schema;

// The unnamed parameter only picks the overload by enum type; its value is not read. The table is
// built on the first call and kept from then on, so the returned reference stays valid. A new enum
// value needs an entry here before content can name it.
inline const EnumInfo<SkillType>& DescribeEnum(SkillType) {
    static const EnumInfo<SkillType> info{"SkillType",
                                          {{"Active", SkillType::Active},
                                           {"Passive", SkillType::Passive},
                                           {"AutoActive", SkillType::AutoActive}}};
    return info;
}

inline const EnumInfo<SkillCooldownType>& DescribeEnum(SkillCooldownType) {
    static const EnumInfo<SkillCooldownType> info{"SkillCooldownType",
                                                  {{"Timer", SkillCooldownType::Timer},
                                                   {"BasicAttack", SkillCooldownType::BasicAttack},
                                                   {"Hit", SkillCooldownType::Hit}}};
    return info;
}

// In a bullet slot, Target makes the bullet on the monster, Bullet makes it at the slot, and the
// other values make no object. The summon slot tests only for Building, which sends its units to
// the building anchors.
inline const EnumInfo<SkillSpawnType>& DescribeEnum(SkillSpawnType) {
    static const EnumInfo<SkillSpawnType> info{"SkillSpawnType",
                                               {{"None", SkillSpawnType::None},
                                                {"Bullet", SkillSpawnType::Bullet},
                                                {"Target", SkillSpawnType::Target},
                                                {"Unit", SkillSpawnType::Unit},
                                                {"Building", SkillSpawnType::Building}}};
    return info;
}

inline const EnumInfo<BulletType>& DescribeEnum(BulletType) {
    static const EnumInfo<BulletType> info{"BulletType",
                                           {{"Bullet", BulletType::Bullet},
                                            {"Spawn", BulletType::Spawn},
                                            {"Lazer", BulletType::Lazer},
                                            {"Arc", BulletType::Arc}}};
    return info;
}

inline const EnumInfo<BossSkillTarget>& DescribeEnum(BossSkillTarget) {
    static const EnumInfo<BossSkillTarget> info{"BossSkillTarget",
                                                {{"Tower", BossSkillTarget::Tower},
                                                 {"Unit", BossSkillTarget::Unit},
                                                 {"Both", BossSkillTarget::Both}}};
    return info;
}

inline const EnumInfo<SkillStates>& DescribeEnum(SkillStates) {
    static const EnumInfo<SkillStates> info{"SkillStates",
                                            {{"SkillReload", SkillStates::SkillReload},
                                             {"SkillQueue", SkillStates::SkillQueue},
                                             {"SkillSpawn", SkillStates::SkillSpawn},
                                             {"SkillUsing", SkillStates::SkillUsing}}};
    return info;
}

void Describe(Schema<SkillModifyStatsData>& s) {
    s.Field("ModifyStats", &SkillModifyStatsData::ModifyStats);
    s.Field("Amount", &SkillModifyStatsData::Amount);
    s.Field("IsPercent", &SkillModifyStatsData::IsPercent);
    s.Field("Duration", &SkillModifyStatsData::Duration).Min(0);
    s.Field("CurrentLevel", &SkillModifyStatsData::CurrentLevel);
    s.Field("MaxLevel", &SkillModifyStatsData::MaxLevel);
    s.Field("LevelUpStats", &SkillModifyStatsData::LevelUpStats);
}

void Describe(Schema<SkillSummonUnit>& s) {
    // Required because the summon and thunder cloud slots create their objects from it; the sprite
    // and bullet may be left out.
    s.Field("UnitObject", &SkillSummonUnit::UnitObject).Required();
    s.Field("UnitSprite", &SkillSummonUnit::UnitSprite);
    s.Field("UnitBullet", &SkillSummonUnit::UnitBullet);
}

void Describe(Schema<SkillData>& s) {
    using D = SkillData;
    // The one field a skill must give. A slot uses it to recognise its own icon, and a bullet slot
    // also marks its direct hits with it.
    s.Field("SkillId", &D::SkillId).Required();
    s.Field("SkillName", &D::SkillName);
    s.Field("SkillDesc", &D::SkillDesc);
    s.Field("SkillLevelUpDesc", &D::SkillLevelUpDesc);
    s.Field("SkillLevelLocked", &D::SkillLevelLocked);
    s.Field("SkillCooldownType", &D::SkillCooldownType);
    s.Field("SkillCooldown", &D::SkillCooldown).Min(0);
    s.Field("SkillType", &D::SkillType);
    s.Field("SkillSpawnType", &D::SkillSpawnType);
    s.Field("SkillIcon", &D::SkillIcon).Picture();
    s.Field("SkillVFX", &D::SkillVFX);
    s.Field("SkillBagSlot", &D::SkillBagSlot);
    // Becomes the width of the detection box, with half of it as the offset, so a range of 8
    // reaches from 0 to 8 in front of the slot.
    s.Field("SkillRange", &D::SkillRange).Min(0);
    s.Field("IsAdSkill", &D::IsAdSkill);
    s.Field("IsUseSlot", &D::IsUseSlot);
    s.Field("IsUpgradeTower", &D::IsUpgradeTower);
    s.Field("LinkedSkillId", &D::LinkedSkillId);
    s.Field("AppearAfterMaxSlot", &D::AppearAfterMaxSlot);
    s.Field("IsTriggerByHealthLeft", &D::IsTriggerByHealthLeft);
    s.Field("HealthLeftToTrigger", &D::HealthLeftToTrigger);
    s.Field("IsBossSkill", &D::IsBossSkill);
    s.Field("BossSkillTarget", &D::BossSkillTarget);
    s.Field("IsUsingCustomSkill", &D::IsUsingCustomSkill);
    s.Field("CustomBossSkill", &D::CustomBossSkill);
    s.Field("IsRageTypeSkill", &D::IsRageTypeSkill);
    s.Field("RageCap", &D::RageCap);
    s.Field("IsUsingModifyStatsSkill", &D::IsUsingModifyStatsSkill);
    s.Field("SkillModifyStatsDatas", &D::SkillModifyStatsDatas);
    s.Field("SkillStats", &D::SkillStats);
    // Holds one entry more than the level-ups it allows a slot, because the first level-up reads
    // entry 1: four entries give three level-ups.
    s.Field("SkillLevelUpStats", &D::SkillLevelUpStats);
    s.Field("IsUsingSummonSkill", &D::IsUsingSummonSkill);
    s.Field("SummonIteration", &D::SummonIteration).Min(0);
    s.Field("SummonUnitSkin", &D::SummonUnitSkin);
    // The summon slot brings these out one by one in this order, a second apart, while the thunder
    // cloud slot makes them all in one shot.
    s.Field("SummonUnits", &D::SummonUnits);
    s.Field("IsUsingBulletSkill", &D::IsUsingBulletSkill);
    // Serves both the bullet and the black hole slots, which look for a SkillBullet or a Blackhole
    // component on the made object and log a warning without one. It is not required here, since
    // summon and thunder cloud skills create their objects from SummonUnits instead.
    s.Field("SkillBullet", &D::SkillBullet);
    s.Field("Type", &D::Type);
    s.Field("UsingEffect", &D::UsingEffect);
    s.Field("IsAoe", &D::IsAoe);
    s.Field("EffectName", &D::EffectName);
    s.Field("EffectDesc", &D::EffectDesc);
    s.Field("EffectStackable", &D::EffectStackable);
    s.Field("EffectDuration", &D::EffectDuration).Min(0);
    s.Field("EffectObject", &D::EffectObject);
    s.Field("EffectTick", &D::EffectTick);
    s.Field("EffectIcon", &D::EffectIcon);
    s.Field("EffectVFX", &D::EffectVFX);
    s.Field("EffectModifiedStat", &D::EffectModifiedStat);
    s.Field("EffectModifyAmount", &D::EffectModifyAmount);
    s.Field("EffectModifyPercent", &D::EffectModifyPercent);
    s.Field("IsStunEffect", &D::IsStunEffect);
    s.Field("StunDuration", &D::StunDuration).Min(0);
}

void Describe(Schema<SkillList>& s) {
    s.Field("SkillDatas", &SkillList::SkillDatas);
}

void Describe(Schema<SkillSlot>& s) {
    // Neither field is required. Without a skill the slot logs a warning and keeps its default
    // data, and without a box SizeRange does nothing. The level, timers and target list are
    // running state and are not read from content.
    s.Field("assignSkillData", &SkillSlot::assignSkillData);
    s.Field("skillRange", &SkillSlot::skillRange);
}

void Describe(Schema<SkillSlotBullet>& s) {
    s.Inherit<SkillSlot>();
}

void Describe(Schema<LazerSkillSlot>& s) {
    // Takes the SkillSlot fields directly and not through SkillSlotBullet, whose description adds
    // none of its own. A field added there would have to be brought in here and for
    // MissileSkillSlot as well.
    s.Inherit<SkillSlot>();
}

void Describe(Schema<MissileSkillSlot>& s) {
    s.Inherit<SkillSlot>();
}

void Describe(Schema<SkillSlotBlackhole>& s) {
    s.Inherit<SkillSlot>();
}

void Describe(Schema<SkillSlotThunderCloud>& s) {
    s.Inherit<SkillSlot>();
}

void Describe(Schema<SkillSlotSummon>& s) {
    s.Inherit<SkillSlot>();
}

void Describe(Schema<SkillBag>& s) {
    s.Field("skillBagTransform", &SkillBag::skillBagTransform);
}

void Describe(Schema<BossSkillSlot>& s) {
    s.Field("boxCollider", &BossSkillSlot::boxCollider);
    s.Field("skillCooldown", &BossSkillSlot::skillCooldown).Min(0);
    // Unlike a tower slot, a boss slot must name its skill.
    s.Field("skillData", &BossSkillSlot::skillData).Required();
}

void Describe(Schema<BossAttackSpeedRageSkill>& s) {
    s.Inherit<BossSkillSlot>();
}

void Describe(Schema<BossAttackSummonSkill>& s) {
    s.Inherit<BossSkillSlot>();
    // The only field a boss kind adds to the shared ones, and content may leave it out.
    s.Field("skeletonSummonUnitObject", &BossAttackSummonSkill::skeletonSummonUnitObject);
}

void Describe(Schema<BossChargeSkill>& s) {
    s.Inherit<BossSkillSlot>();
}

void Describe(Schema<BossHealingSkill>& s) {
    s.Inherit<BossSkillSlot>();
}

void Describe(Schema<BossLifeStealSkill>& s) {
    s.Inherit<BossSkillSlot>();
}

void Describe(Schema<BossStunSkill>& s) {
    s.Inherit<BossSkillSlot>();
}

void Describe(Schema<MonsterMeteorBullet>& s) {
    s.Field("vfxObject", &MonsterMeteorBullet::vfxObject);
    s.Field("destroyVfx", &MonsterMeteorBullet::destroyVfx);
    s.Field("meteorObject", &MonsterMeteorBullet::meteorObject);
    s.Field("circleCollider", &MonsterMeteorBullet::circleCollider);
    s.Field("upscaleObjects", &MonsterMeteorBullet::upscaleObjects);
}

void Describe(Schema<Tomb>& s) {
    s.Field("skillData", &Tomb::skillData).Required();
}

void RegisterSkillsContent() {
    // The flag lasts as long as the program, so a second call returns without registering again,
    // and a call from another thread meanwhile waits until the first has finished. Were a
    // registration to throw, the flag would stay unset and the next call would run the list from
    // the top.
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::content::AssetRegistry;
        using engine::content::ComponentRegistry;
        // Data records go to the asset registry and components to the component registry.
        // SkillSummonUnit is described above but entered in neither, since it is written inside a
        // skill.
        AssetRegistry::Register<SkillData>("SkillData");
        AssetRegistry::Register<SkillList>("SkillList");
        ComponentRegistry::Register<SkillSlot>("SkillSlot");
        ComponentRegistry::Register<SkillSlotBullet>("SkillSlotBullet");
        ComponentRegistry::Register<LazerSkillSlot>("LazerSkillSlot");
        ComponentRegistry::Register<MissileSkillSlot>("MissileSkillSlot");
        ComponentRegistry::Register<SkillSlotBlackhole>("SkillSlotBlackhole");
        ComponentRegistry::Register<SkillSlotThunderCloud>("SkillSlotThunderCloud");
        ComponentRegistry::Register<SkillSlotSummon>("SkillSlotSummon");
        ComponentRegistry::Register<SkillBag>("SkillBag");
        ComponentRegistry::Register<BossSkillSlot>("BossSkillSlot");
        ComponentRegistry::Register<BossAttackSpeedRageSkill>("BossAttackSpeedRageSkill");
        ComponentRegistry::Register<BossAttackSummonSkill>("BossAttackSummonSkill");
        ComponentRegistry::Register<BossChargeSkill>("BossChargeSkill");
        ComponentRegistry::Register<BossHealingSkill>("BossHealingSkill");
        ComponentRegistry::Register<BossLifeStealSkill>("BossLifeStealSkill");
        ComponentRegistry::Register<BossStunSkill>("BossStunSkill");
        ComponentRegistry::Register<MonsterMeteorBullet>("MonsterMeteorBullet");
        ComponentRegistry::Register<Tomb>("Tomb");
    });
}

}  // namespace Quarlow::TowerDefense
