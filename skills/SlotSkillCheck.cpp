/*
 * Walks the loaded skill records and collects a Problem for every slot setting that does not fit,
 * so one run lists the mistakes of all slot skills together. The component names on the root of a
 * skill's slot template decide the kind of slot, and that kind decides which bullet or unit
 * templates are accepted. The templates are only read, by component name. The link to a passive
 * skill is checked last, against an index by id built beforehand.
 */
#include "skills/SlotSkillCheck.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>

#include "battle/SkillData.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/TemplateNode.h"

namespace Quarlow::TowerDefense {

namespace {

using engine::content::ContentDatabase;
using engine::content::Problem;

// None covers both a template that cannot be found and one whose root has no known slot component.
enum class SlotKind { None, Bullet, Blackhole, Thunder, Summon };

// Only the root object's own components are looked at, and by exact type name: a derived component
// counts only when its own name is listed, which is why DroneSummonUnit stands beside SummonUnit
// below. An unknown template gives false, so it ends in the same report as one of the wrong kind.
bool RootHas(const ContentDatabase& db, const std::string& templ,
             std::initializer_list<const char*> types) {
    const engine::content::TemplateNode* node = db.FindTemplate(templ);
    if (!node) return false;
    return std::any_of(node->components.begin(), node->components.end(), [&](const auto& c) {
        return std::any_of(types.begin(), types.end(),
                           [&](const char* t) { return c.typeName == t; });
    });
}

// The first match wins: a root with both a bullet and a black hole slot counts as Bullet.
SlotKind KindOf(const ContentDatabase& db, const std::string& templ) {
    if (RootHas(db, templ, {"SkillSlotBullet", "LazerSkillSlot", "MissileSkillSlot"}))
        return SlotKind::Bullet;
    if (RootHas(db, templ, {"SkillSlotBlackhole"})) return SlotKind::Blackhole;
    if (RootHas(db, templ, {"SkillSlotThunderCloud"})) return SlotKind::Thunder;
    if (RootHas(db, templ, {"SkillSlotSummon"})) return SlotKind::Summon;
    return SlotKind::None;
}

// A slot levels while its level is below the count of level entries: level 6 needs 6.
constexpr std::size_t COMBINED_LEVEL_ENTRIES = 6;

}  // namespace

std::vector<Problem> CheckSlotSkills(const ContentDatabase& db) {
    std::vector<Problem> problems;
    std::map<int, const SkillData*> byId;
    // The index is complete before the first check, since a link may point to a record later in
    // the list. When two records share a SkillId, the later one stays.
    for (const SkillData* s : db.All<SkillData>()) byId[s->SkillId] = s;
    for (const SkillData* s : db.All<SkillData>()) {
        if (s->SkillType != SkillType::AutoActive || !s->IsUseSlot || s->IsBossSkill) continue;
        const std::string where = "skill " + db.IdOf(typeid(SkillData), s);
        // The field is a path inside the record: SummonUnits/2/UnitObject is reported as
        // /data/SummonUnits/2/UnitObject.
        auto report = [&](const std::string& field, const std::string& message) {
            problems.push_back({where, "/data/" + field, message});
        };
        if (s->SkillBagSlot.id.empty()) {
            report("SkillBagSlot", "a slot skill needs the template of its slot");
            // Without a slot there is no kind to judge by, so the rest of the record is skipped,
            // its link included. The breaks in the switch below still lead to the link check.
            continue;
        }
        const SlotKind kind = KindOf(db, s->SkillBagSlot.id);
        switch (kind) {
            case SlotKind::None:
                report("SkillBagSlot",
                       "'" + s->SkillBagSlot.id + "' carries no skill slot on its root object");
                break;
            case SlotKind::Bullet:
                if (s->SkillSpawnType != SkillSpawnType::Bullet &&
                    s->SkillSpawnType != SkillSpawnType::Target)
                    report("SkillSpawnType", "a bullet slot fires only Bullet or Target skills");
                if (!RootHas(db, s->SkillBullet.id,
                             {"SkillBullet", "FireboltSkill", "IceboltSkill", "MeteorSkill",
                              "SkillLazerBullet", "MissileBullet"}))
                    report("SkillBullet", "a bullet slot needs a skill bullet template");
                break;
            case SlotKind::Blackhole:
                if (!RootHas(db, s->SkillBullet.id, {"Blackhole"}))
                    report("SkillBullet", "a black hole slot needs a Blackhole template");
                break;
            case SlotKind::Thunder:
            case SlotKind::Summon: {
                // An empty list needs its own report, as the loop over the units would pass it in
                // silence.
                if (s->SummonUnits.empty()) {
                    report("SummonUnits", "the slot has nothing to create");
                    break;
                }
                // Sub-tower skills share the summon slot but create another component, so the
                // units of one skill are held either all to SubTower or all to the unit and
                // building list.
                const bool subTower = kind == SlotKind::Summon && IsSubTowerSkill(*s);
                for (std::size_t i = 0; i < s->SummonUnits.size(); ++i) {
                    const std::string& unit = s->SummonUnits[i].UnitObject.id;
                    const bool fits =
                        kind == SlotKind::Thunder ? RootHas(db, unit, {"ThunderCloud"})
                        : subTower                ? RootHas(db, unit, {"SubTower"})
                                                  : RootHas(db, unit,
                                                            {"SummonUnit", "DroneSummonUnit", "SummonBuilding",
                                                             "ThornwallBuilding", "FirewallSkill", "MineSkill"});
                    if (!fits)
                        report("SummonUnits/" + std::to_string(i) + "/UnitObject",
                               "'" + unit + "' is not a " +
                                   (kind == SlotKind::Thunder ? "thunder cloud"
                                    : subTower                ? "sub-tower"
                                                              : "summoned unit or building"));
                }
                break;
            }
        }
        // Zero or a negative id means that the skill has no link.
        if (s->LinkedSkillId > 0) {
            auto it = byId.find(s->LinkedSkillId);
            if (it == byId.end() || it->second->SkillType != SkillType::Passive)
                report("LinkedSkillId",
                       "no passive skill " + std::to_string(s->LinkedSkillId) + " to combine with");
            // Five entries are reported, six pass. The count matters only for a linked skill with
            // AppearAfterMaxSlot.
            if (s->AppearAfterMaxSlot && s->SkillLevelUpStats.size() < COMBINED_LEVEL_ENTRIES)
                report("SkillLevelUpStats",
                       "the combined level 6 needs " + std::to_string(COMBINED_LEVEL_ENTRIES) +
                           " entries, there are " + std::to_string(s->SkillLevelUpStats.size()));
        }
    }
    return problems;
}

}  // namespace Quarlow::TowerDefense
