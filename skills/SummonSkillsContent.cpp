/*
 * Ties the members of the summoned units, buildings and their areas to the field names used in
 * content, and registers each component under its type name. The Describe overloads follow the
 * class hierarchy, each naming its direct base and adding only its own fields, so a field shared
 * by several components is described once. RegisterSummonSkillsContent does the registration, one
 * time per process.
 */
#include "skills/SummonSkillsContent.h"

#include <mutex>

#include "battle/BattleContent.h"
#include "battle/Character.h"
#include "battle/DroneSummonUnit.h"
#include "battle/SummonBuilding.h"
#include "battle/SummonGroupPoint.h"
#include "battle/SummonUnit.h"
#include "battle/SummonUnitDetectedRange.h"
#include "battle/SummonUnitRange.h"
#include "battle/ThornwallBuilding.h"
#include "core/StatsContent.h"
#include "engine/Effect.h"
#include "engine/Figure.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "skills/FirewallSkill.h"
#include "skills/MineSkill.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

// The quoted names are the content's keys, separate from the C++ members: after renaming a member,
// keep the string or change the content with it.
void Describe(Schema<SummonUnit>& s) {
    s.Inherit<Character>();
    s.Field("unitRange", &SummonUnit::unitRange);
    s.Field("detectRange", &SummonUnit::detectRange);
    s.Field("skeleton", &SummonUnit::skeleton);
    s.Field("upscaleObjects", &SummonUnit::upscaleObjects);
    s.Field("vfxObject", &SummonUnit::vfxObject);
    s.Field("hiddenVFXObject", &SummonUnit::hiddenVFXObject);
}

void Describe(Schema<DroneSummonUnit>& s) {
    s.Inherit<SummonUnit>();
    s.Field("droneSkeleton", &DroneSummonUnit::droneSkeleton);
}

void Describe(Schema<SummonBuilding>& s) {
    s.Inherit<SummonUnit>();
    s.Field("boxCollider", &SummonBuilding::boxCollider);
}

// No fields of its own, but the base must still be named: the chain runs through SummonBuilding
// and SummonUnit to Character.
void Describe(Schema<ThornwallBuilding>& s) {
    s.Inherit<SummonBuilding>();
}

void Describe(Schema<FirewallSkill>& s) {
    s.Inherit<SummonBuilding>();
}

void Describe(Schema<MineSkill>& s) {
    s.Inherit<SummonBuilding>();
    s.Field("mineImage", &MineSkill::mineImage);
}

// An area is no Character, so it inherits nothing here; it refers to the unit it belongs to
// through summonUnit.
void Describe(Schema<SummonUnitRange>& s) {
    s.Field("boxCollider", &SummonUnitRange::boxCollider);
    s.Field("summonUnit", &SummonUnitRange::summonUnit);
}

void Describe(Schema<SummonUnitDetectedRange>& s) {
    s.Field("boxCollider", &SummonUnitDetectedRange::boxCollider);
    s.Field("summonUnit", &SummonUnitDetectedRange::summonUnit);
}

// Its lists are kept by the code; its area is a collider beside it.
void Describe(Schema<SummonGroupPoint>& /*s*/) {}

void RegisterSummonSkillsContent() {
    static std::once_flag once;
    // Later calls find the flag set and do nothing. Should a registration throw, the flag stays
    // unset and the next call runs the whole list again.
    std::call_once(once, [] {
        using engine::content::ComponentRegistry;
        // CheckSlotSkills compares component type names with the same strings, so a unit or
        // building renamed here must be renamed there too.
        ComponentRegistry::Register<SummonUnit>("SummonUnit");
        ComponentRegistry::Register<DroneSummonUnit>("DroneSummonUnit");
        ComponentRegistry::Register<SummonBuilding>("SummonBuilding");
        ComponentRegistry::Register<ThornwallBuilding>("ThornwallBuilding");
        ComponentRegistry::Register<FirewallSkill>("FirewallSkill");
        ComponentRegistry::Register<MineSkill>("MineSkill");
        ComponentRegistry::Register<SummonUnitRange>("SummonUnitRange");
        ComponentRegistry::Register<SummonUnitDetectedRange>("SummonUnitDetectedRange");
        ComponentRegistry::Register<SummonGroupPoint>("SummonGroupPoint");
    });
}

}  // namespace Quarlow::TowerDefense
