/*
 * Tells the content loader which members of the battle types can be authored, and under which
 * names. The Describe overloads tie those names to member pointers and add constraints such as
 * Required or NonEmpty; derived kinds call Inherit to build on their base, giving chains such as
 * BossOne to Boss to Monster to Character. RegisterBattleContent then hands the loadable types to
 * the asset and component registries under string names, so a new kind needs both an overload and
 * a registration.
 */
#include "battle/BattleContent.h"

#include <mutex>

#include "battle/Boss.h"
#include "battle/BossOne.h"
#include "battle/BossOrc.h"
#include "battle/Bullet.h"
#include "battle/Character.h"
#include "battle/Goblin.h"
#include "battle/GodOfDeath.h"
#include "battle/HeroData.h"
#include "battle/MiniBossThree.h"
#include "battle/MiniBossTwo.h"
#include "battle/Monster.h"
#include "battle/MonsterAxe.h"
#include "battle/MonsterBullet.h"
#include "battle/MonsterData.h"
#include "battle/MonsterRange.h"
#include "battle/Orc.h"
#include "battle/Skeleton.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "battle/TowerRange.h"
#include "battle/UndeadCaster.h"
#include "battle/UndeadTanker.h"
#include "core/StatsContent.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

// The parameter is unnamed because only its type matters: it selects this overload for the enum.
// The table is a function-local static, built once on first use even with several threads, so the
// returned reference stays valid for later callers.
inline const engine::content::EnumInfo<CharacterDestroyType>& DescribeEnum(CharacterDestroyType) {
    static const engine::content::EnumInfo<CharacterDestroyType> info{
        "CharacterDestroyType",
        {{"Disable", CharacterDestroyType::Disable}, {"Destroy", CharacterDestroyType::Destroy}}};
    return info;
}

inline const engine::content::EnumInfo<MonsterBullet::TargetType>& DescribeEnum(
    MonsterBullet::TargetType) {
    static const engine::content::EnumInfo<MonsterBullet::TargetType> info{
        "TargetType",
        {{"Tower", MonsterBullet::TargetType::Tower},
         {"SubTower", MonsterBullet::TargetType::SubTower},
         {"Summon", MonsterBullet::TargetType::Summon}}};
    return info;
}

// A hero record must supply its id, stats and bullet; the name, description, icon and skills carry
// no such mark.
void Describe(Schema<HeroData>& s) {
    s.Field("HeroId", &HeroData::HeroId).Required();
    s.Field("HeroStats", &HeroData::HeroStats).Required();
    s.Field("HeroName", &HeroData::HeroName);
    s.Field("HeroDesc", &HeroData::HeroDesc);
    s.Field("HeroIcon", &HeroData::HeroIcon).Picture();
    s.Field("bulletObject", &HeroData::bulletObject).Required();
    s.Field("HeroSkills", &HeroData::HeroSkills);
}

void Describe(Schema<HeroDataList>& s) {
    s.Field("Heros", &HeroDataList::Heros).NonEmpty();
}

// The authored fields of a character template; the rest is kept by the code.
void Describe(Schema<Character>& s) {
    s.Field("characterStats", &Character::characterStats);
    s.Field("targetPoint", &Character::targetPoint);
    s.Field("bulletObject", &Character::bulletObject);
    s.Field("bulletShootTransform", &Character::bulletShootTransform);
    s.Field("characterDestroyType", &Character::characterDestroyType);
}

// Inheriting from Character means fields such as characterStats and bulletObject need not be
// repeated here, and a field added there reaches the monster kinds and bosses too.
void Describe(Schema<Monster>& s) {
    s.Inherit<Character>();
    s.Field("monsterData", &Monster::monsterData);
    s.Field("monsterSprite", &Monster::monsterSprite);
    s.Field("monsterRange", &Monster::monsterRange);
    s.Field("skeleton", &Monster::skeleton);
}

void Describe(Schema<Boss>& s) {
    s.Inherit<Monster>();
    s.Field("bossSkill", &Boss::bossSkill);
    s.Field("skillBag", &Boss::skillBag);
}

void Describe(Schema<UndeadTanker>& s) {
    s.Inherit<Monster>();
    s.Field("tombObject", &UndeadTanker::tombObject);
}

// Serves kinds that add no authored fields of their own. T must be spelled out at the call,
// although the argument would reveal it, since Base follows it in the list and can't be deduced.
template <class T, class Base>
void DescribeKind(Schema<T>& s) {
    // The template keyword is needed because the type of s depends on T; without it the angle
    // bracket would be read as a less-than sign.
    s.template Inherit<Base>();
}
void Describe(Schema<Goblin>& s) {
    DescribeKind<Goblin, Monster>(s);
}
void Describe(Schema<Orc>& s) {
    DescribeKind<Orc, Monster>(s);
}
void Describe(Schema<Skeleton>& s) {
    DescribeKind<Skeleton, Monster>(s);
}
void Describe(Schema<GodOfDeath>& s) {
    DescribeKind<GodOfDeath, Monster>(s);
}
void Describe(Schema<UndeadCaster>& s) {
    DescribeKind<UndeadCaster, Monster>(s);
}
// From here on the base is Boss, so bossSkill and skillBag are authored on top of the Monster
// fields.
void Describe(Schema<BossOne>& s) {
    DescribeKind<BossOne, Boss>(s);
}
void Describe(Schema<BossOrc>& s) {
    DescribeKind<BossOrc, Boss>(s);
}
void Describe(Schema<MiniBossTwo>& s) {
    DescribeKind<MiniBossTwo, Boss>(s);
}
void Describe(Schema<MiniBossThree>& s) {
    DescribeKind<MiniBossThree, Boss>(s);
}

void Describe(Schema<MonsterRange>& s) {
    s.Field("boxCollider", &MonsterRange::boxCollider);
}

void Describe(Schema<TowerRange>& s) {
    s.Field("currentTower", &TowerRange::currentTower);
}

void Describe(Schema<Tower>& s) {
    s.Field("towerData", &Tower::towerData);
    s.Field("towerRange", &Tower::towerRange);
    s.Field("towerSpriteRender", &Tower::towerSpriteRender);
    s.Field("towerSpriteList", &Tower::towerSpriteList);
    // The tower needs at least one bullet spawn point; the other fields here carry no constraint.
    s.Field("bulletSpawnTransforms", &Tower::bulletSpawnTransforms).NonEmpty();
    s.Field("skillBag", &Tower::skillBag);
    s.Field("skeleton", &Tower::skeleton);
    s.Field("heroSkeleton", &Tower::heroSkeleton);
    s.Field("skillButton", &Tower::skillButton);
    s.Field("powerUpVFX", &Tower::powerUpVFX);
    s.Field("healVFX", &Tower::healVFX);
    s.Field("stunVFX", &Tower::stunVFX);
    s.Field("TargetPoint", &Tower::TargetPoint);
}

void Describe(Schema<Bullet>& s) {
    s.Field("bulletSpeed", &Bullet::bulletSpeed).Min(0);
    s.Field("bulletSprite", &Bullet::bulletSprite);
    s.Field("activeSkillSprite", &Bullet::activeSkillSprite);
    s.Field("inActiveSkillSprite", &Bullet::inActiveSkillSprite);
}

void Describe(Schema<MonsterBullet>& s) {
    s.Field("bulletSpeed", &MonsterBullet::bulletSpeed).Min(0);
    s.Field("arcHeight", &MonsterBullet::arcHeight);
    s.Field("targetPoint", &MonsterBullet::targetPoint);
    s.Field("orbObject", &MonsterBullet::orbObject);
    s.Field("isRotate", &MonsterBullet::isRotate);
}

void Describe(Schema<MonsterAxe>& s) {
    s.Inherit<MonsterBullet>();
}

// The flag makes the first call run the registrations; concurrent callers wait for it to finish,
// and later ones return at once. Should a registration throw, the flag stays unset and the next
// call runs the whole list again from the top.
void RegisterBattleContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::content::AssetRegistry;
        using engine::content::ComponentRegistry;
        AssetRegistry::Register<HeroData>("HeroData");
        AssetRegistry::Register<HeroDataList>("HeroDataList");
        // Character has a description above for derived kinds to inherit but no registration in
        // this list. The strings are separate from the class names, so renaming a class leaves
        // them as they are.
        ComponentRegistry::Register<Monster>("Monster");
        ComponentRegistry::Register<Boss>("Boss");
        ComponentRegistry::Register<Goblin>("Goblin");
        ComponentRegistry::Register<Orc>("Orc");
        ComponentRegistry::Register<Skeleton>("Skeleton");
        ComponentRegistry::Register<GodOfDeath>("GodOfDeath");
        ComponentRegistry::Register<UndeadCaster>("UndeadCaster");
        ComponentRegistry::Register<UndeadTanker>("UndeadTanker");
        ComponentRegistry::Register<BossOne>("BossOne");
        ComponentRegistry::Register<BossOrc>("BossOrc");
        ComponentRegistry::Register<MiniBossTwo>("MiniBossTwo");
        ComponentRegistry::Register<MiniBossThree>("MiniBossThree");
        ComponentRegistry::Register<MonsterRange>("MonsterRange");
        ComponentRegistry::Register<Tower>("Tower");
        ComponentRegistry::Register<TowerRange>("TowerRange");
        ComponentRegistry::Register<Bullet>("Bullet");
        ComponentRegistry::Register<MonsterBullet>("MonsterBullet");
        ComponentRegistry::Register<MonsterAxe>("MonsterAxe");
    });
}

}  // namespace Quarlow::TowerDefense
