/*
 * Reads the shipped battle JSON into memory, loads it as one database and builds an object from
 * every template in it. Templates that turn out to be monsters or towers are also checked for the
 * child parts, links and animations they should carry. The content types have to be registered
 * before loading, and the database must be made current before anything is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "battle/BattleContent.h"
#include "battle/Monster.h"
#include "battle/MonsterRange.h"
#include "battle/Tower.h"
#include "core/CoreContent.h"
#include "engine/Figure.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/physics/BoxCollider.h"
#include "match/MatchContent.h"
#include "skills/SkillsContent.h"
#include "ui/GameContent.h"

namespace {

using namespace Quarlow::TowerDefense;

// The shipped battle templates and records, with the monster records they name.
std::map<std::string, std::string> BattleFiles() {
    std::map<std::string, std::string> files;
    const std::filesystem::path data = BRINDLE_DATA_DIR;
    for (const char* dir : {"templates/monsters", "templates/bullets", "templates/tower",
                            "templates/skills", "assets/battle", "assets/monsters"}) {
        // Iterating over a directory that doesn't exist would throw, so a data set without it is
        // skipped.
        if (!std::filesystem::exists(data / dir)) continue;
        for (const auto& e : std::filesystem::recursive_directory_iterator(data / dir)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            std::stringstream text;
            text << in.rdbuf();
            files[std::filesystem::relative(e.path(), data).generic_string()] = text.str();
        }
    }
    // The raised skeleton names a monster record; stand one in when the shipped ones are absent.
    if (!std::filesystem::exists(data / "assets/monsters"))
        files["assets/monsters/skeleton.json"] =
            R"({"type": "MonsterData", "id": "monsters/skeleton", "data": {"MonsterId": 5,
                "MonsterName": "Skeleton", "MonsterObject": "monsters/skeleton",
                "MonsterStats": {"MaxHealth": 30, "Health": 30}}})";
    return files;
}

class BattleContentTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameContent(); }
    // The database is a local of the test body, so the global pointer must be cleared before
    // another test can follow it.
    void TearDown() override { engine::content::ContentDatabase::SetCurrent(nullptr); }
};

TEST_F(BattleContentTest, ShippedBattleTemplatesLoadAndBuild) {
    engine::World world;
    engine::content::ContentDatabase db;
    const bool ok = db.LoadFromMemory(BattleFiles());
    // Problems are listed before the assertion ends the test, so one run shows them all.
    for (const auto& p : db.problems()) ADD_FAILURE() << p.ToString();
    ASSERT_TRUE(ok);
    engine::content::ContentDatabase::SetCurrent(&db);

    int monsters = 0;
    // Templates that are neither monster nor tower only have to build; a missing component is no
    // failure here.
    for (const std::string& id : db.TemplateIds()) {
        engine::GameObject* obj = db.Instantiate(id);
        ASSERT_NE(obj, nullptr) << id;
        if (auto* m = obj->GetComponent<Monster>()) {
            ++monsters;
            SCOPED_TRACE(id);
            EXPECT_EQ(obj->tag(), "Monster");
            ASSERT_NE(m->skeleton, nullptr);
            ASSERT_NE(m->monsterRange, nullptr);
            EXPECT_NE(m->monsterRange->boxCollider, nullptr);
            EXPECT_NE(m->targetPoint, nullptr);
            // Animations are looked up by name, so each skeleton needs all four, whichever attack
            // its monster uses.
            for (const char* anim : {"move", "die", "attack_melee", "attack_bow"})
                EXPECT_TRUE(m->skeleton->HasAnimation(anim)) << anim;
        }
        if (auto* t = obj->GetComponent<Tower>()) {
            EXPECT_NE(t->towerData, nullptr);
            EXPECT_EQ(t->bulletSpawnTransforms.size(), 4u);
            EXPECT_NE(t->skillBag, nullptr);
            EXPECT_NE(t->TargetPoint, nullptr);
        }
    }
    // Missing directories are skipped when the files are collected, so without this minimum the
    // test could pass having checked no monster.
    EXPECT_GE(monsters, 14);
}

}  // namespace
