/*
 * Binds the skill bullet classes, the status effect and the effect data record to the names that
 * content uses for them. A Describe overload lists the members of one type that content may set,
 * and several begin by taking over the SkillBullet description. RegisterSkillBulletsContent then
 * enters the types under string names, the data record as an asset and the others as components.
 * State that changes during play stays out of the descriptions and is set by game code instead.
 */
#include "skills/SkillBulletsContent.h"

#include "core/CharacterStatsContent.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"
#include "skills/EffectData.h"
#include "skills/FireboltSkill.h"
#include "skills/IceboltSkill.h"
#include "skills/MeteorSkill.h"
#include "skills/MeteorSkillBullet.h"
#include "skills/MissileBullet.h"
#include "skills/SkillBullet.h"
#include "skills/SkillEffect.h"
#include "skills/SkillLazerBullet.h"
#include "skills/SkillLazerBulletCollider.h"

namespace Quarlow::TowerDefense {

using engine::content::EnumInfo;
using engine::content::Schema;

// None of these fields is marked Required. The types below that inherit this description share it,
// so a field added or renamed here changes what they accept too.
void Describe(Schema<SkillBullet>& s) {
    s.Field("circleCollider", &SkillBullet::circleCollider);
    s.Field("normalVFX", &SkillBullet::normalVFX);
    s.Field("hiddenLvVFX", &SkillBullet::hiddenLvVFX);
    s.Field("destroyVFX", &SkillBullet::destroyVFX);
    s.Field("bulletObject", &SkillBullet::bulletObject);
    s.Field("upscaleObjects", &SkillBullet::upscaleObjects);
}

void Describe(Schema<FireboltSkill>& s) {
    s.Inherit<SkillBullet>();
}

void Describe(Schema<IceboltSkill>& s) {
    s.Inherit<SkillBullet>();
}

void Describe(Schema<MeteorSkill>& s) {
    s.Inherit<SkillBullet>();
    s.Field("meteorRange1", &MeteorSkill::meteorRange1).Required();
    s.Field("meteorRange2", &MeteorSkill::meteorRange2).Required();
    s.Field("meteorObject", &MeteorSkill::meteorObject).Required();
}

// Does not inherit the SkillBullet description although several names match, so a field added
// there has to be listed here as well if this type needs it.
void Describe(Schema<MeteorSkillBullet>& s) {
    s.Field("vfxObject", &MeteorSkillBullet::vfxObject);
    s.Field("destroyVfx", &MeteorSkillBullet::destroyVfx);
    s.Field("meteorObject", &MeteorSkillBullet::meteorObject);
    s.Field("circleCollider", &MeteorSkillBullet::circleCollider);
    s.Field("upscaleObjects", &MeteorSkillBullet::upscaleObjects);
}

void Describe(Schema<SkillLazerBullet>& s) {
    s.Inherit<SkillBullet>();
    // Fire turns and stretches this object; with none set, the laser would end itself instead of
    // shooting.
    s.Field("lazerObject", &SkillLazerBullet::lazerObject).Required();
    s.Field("bulletCollider", &SkillLazerBullet::bulletCollider).Required();
}

// The members damage, skillId, isFiring and hitMonsters are not listed because the laser and its
// hits fill them during play. beamSize may be left out and then stays at 1 by 0.4.
void Describe(Schema<SkillLazerBulletCollider>& s) {
    s.Field("beam", &SkillLazerBulletCollider::beam).Required();
    s.Field("beamSize", &SkillLazerBulletCollider::beamSize);
    s.Field("boxCollider", &SkillLazerBulletCollider::boxCollider).Required();
}

void Describe(Schema<MissileBullet>& s) {
    s.Inherit<SkillBullet>();
    s.Field("exploseVFX", &MissileBullet::exploseVFX);
    s.Field("hiddenMissile", &MissileBullet::hiddenMissile);
    s.Field("spriteRenderer", &MissileBullet::spriteRenderer);
}

// A status effect is given all its values when it is applied; its template only places it.
void Describe(Schema<SkillEffect>& s) {
    s.Field("effectVFX", &SkillEffect::effectVFX);
}

void Describe(Schema<EffectData>& s) {
    using D = EffectData;
    s.Field("EffectId", &D::EffectId).Required();
    s.Field("EffectName", &D::EffectName);
    s.Field("EffectDesc", &D::EffectDesc);
    s.Field("EffectStackable", &D::EffectStackable);
    // The bound still admits 0: a SkillEffect started with duration 0 and no ticking ends on its
    // first Update.
    s.Field("EffectDuration", &D::EffectDuration).Min(0);
    s.Field("EffectTick", &D::EffectTick);
    s.Field("EffectIcon", &D::EffectIcon);
    s.Field("EffectVFX", &D::EffectVFX);
    s.Field("EffectModifyStat", &D::EffectModifyStat);
    s.Field("EffectModifiedStat", &D::EffectModifiedStat);
    s.Field("EffectModifyAmount", &D::EffectModifyAmount);
    s.Field("EffectModifyPercent", &D::EffectModifyPercent);
}

void RegisterSkillBulletsContent() {
    using engine::content::AssetRegistry;
    using engine::content::ComponentRegistry;
    // The strings are what content refers to, separate from the C++ names, so changing one breaks
    // the content that uses it.
    AssetRegistry::Register<EffectData>("EffectData");
    ComponentRegistry::Register<SkillBullet>("SkillBullet");
    ComponentRegistry::Register<FireboltSkill>("FireboltSkill");
    ComponentRegistry::Register<IceboltSkill>("IceboltSkill");
    ComponentRegistry::Register<MeteorSkill>("MeteorSkill");
    ComponentRegistry::Register<MeteorSkillBullet>("MeteorSkillBullet");
    ComponentRegistry::Register<SkillLazerBullet>("SkillLazerBullet");
    ComponentRegistry::Register<SkillLazerBulletCollider>("SkillLazerBulletCollider");
    ComponentRegistry::Register<MissileBullet>("MissileBullet");
    ComponentRegistry::Register<SkillEffect>("SkillEffect");
}

}  // namespace Quarlow::TowerDefense
