/*
 * Loads the shipped JSON data into memory, builds seven named bosses from it and checks the skills
 * they carry. Control runs from the file map through the database to an instantiated boss, then
 * from its skill records to the slot object named by each record. Content registration comes
 * before loading, and the database is made current before anything is instantiated. The slots'
 * concrete types are gathered across the bosses, so coverage of the kinds is judged for the
 * campaign as a whole.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>

#include "battle/BattleContent.h"
#include "battle/Boss.h"
#include "battle/BossSkillSlot.h"
#include "core/CoreContent.h"
#include "engine/Figure.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/physics/BoxCollider.h"
#include "match/MatchContent.h"
#include "skills/BossAttackSpeedRageSkill.h"
#include "skills/BossChargeSkill.h"
#include "skills/SkillsContent.h"
#include "ui/GameContent.h"

namespace {

using namespace Quarlow::TowerDefense;

// Keys are paths relative to the data root, such as a file under templates/monsters, and values
// are the raw file text.
std::map<std::string, std::string> ShippedFiles() {
    std::map<std::string, std::string> files;
    const std::filesystem::path data = BRINDLE_DATA_DIR;
    for (const char* dir : {"templates/monsters", "templates/bullets", "templates/tower",
                            "templates/skills", "assets/battle", "assets/monsters"}) {
        // Iterating a folder that does not exist would throw, so an absent one simply adds nothing
        // to the map.
        if (!std::filesystem::exists(data / dir)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(data / dir)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            // The generic form uses forward slashes on any platform, which keeps the keys the same
            // everywhere.
            files[std::filesystem::relative(e.path(), data).generic_string()] = text.str();
        }
    }
    return files;
}

// Every boss of the campaign carries skills whose slots fit their records, and together they use
// every kind.
TEST(BossSkillsContentTest, EveryShippedBossCarriesFittingSkillsOfEveryKind) {
    RegisterGameContent();
    engine::World world;
    engine::content::ContentDatabase db;
    const bool ok = db.LoadFromMemory(ShippedFiles());
    // Problems are reported as non-fatal failures first, so the whole list is printed before the
    // assertion below can stop the test.
    for (const auto& p : db.problems()) ADD_FAILURE() << p.ToString();
    ASSERT_TRUE(ok);
    engine::content::ContentDatabase::SetCurrent(&db);

    std::set<std::string> kinds;
    int bosses = 0;
    for (const char* id :
         {"monsters/boss", "monsters/boss_fly", "monsters/boss_one", "monsters/boss_orc",
          "monsters/boss_ranged", "monsters/mini_boss_two", "monsters/mini_boss_three"}) {
        SCOPED_TRACE(id);
        engine::GameObject* obj = db.Instantiate(id);
        ASSERT_NE(obj, nullptr);
        auto* boss = obj->GetComponent<Boss>();
        ASSERT_NE(boss, nullptr);
        ++bosses;
        EXPECT_FALSE(boss->bossSkill.empty());
        for (const SkillData* skill : boss->bossSkill) {
            ASSERT_NE(skill, nullptr);
            SCOPED_TRACE(skill->SkillName);
            EXPECT_TRUE(skill->IsBossSkill);
            engine::GameObject* slotObj = db.Instantiate(skill->SkillBagSlot.id);
            ASSERT_NE(slotObj, nullptr);
            auto* slot = slotObj->GetComponent<BossSkillSlot>();
            ASSERT_NE(slot, nullptr);
            // This compares pointers: the slot must refer to the very record in the boss's list,
            // not to an equal copy.
            EXPECT_EQ(slot->skillData, skill) << "the slot names its own record";
            // Dereferencing makes typeid yield the dynamic class, so two bosses sharing a skill
            // class add one entry to the set.
            kinds.insert(typeid(*slot).name());
            // A rage must never ask for a turn; a charge needs a reach to find its target.
            if (dynamic_cast<BossAttackSpeedRageSkill*>(slot)) {
                EXPECT_EQ(skill->SkillType, SkillType::Passive);
                EXPECT_GT(skill->RageCap, 0);
                EXPECT_FALSE(skill->SkillModifyStatsDatas.empty());
            } else {
                EXPECT_GT(skill->SkillCooldown, 0) << "a skill with no reload repeats every frame";
            }
            if (dynamic_cast<BossChargeSkill*>(slot)) {
                EXPECT_NE(slot->boxCollider, nullptr);
                EXPECT_GT(skill->SkillRange, 0);
                EXPECT_TRUE(boss->skeleton->HasAnimation("boss1_skill"));
            }
        }
    }
    EXPECT_EQ(bosses, 7);
    EXPECT_EQ(kinds.size(), 6u) << "rage, summon, charge, heal, life steal and stun";
    engine::content::ContentDatabase::SetCurrent(nullptr);
}

}  // namespace
