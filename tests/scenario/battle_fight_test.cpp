/*
 * Plays matches on the fixture level and checks how the fight between one tower and the walking
 * monsters turns out. Each test layers three fixture directories with an edited hero record and
 * monster list, starts the match, then steps the world until a condition holds or the time limit
 * passes. Event listeners gather what happens along the way, and the checks compare it with the
 * tower's state or the player's gold. Content has to be loaded before the match starts, and the
 * tower is looked up after that.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameplayFixture.h"
#include "battle/Bullet.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "skills/SkillsContent.h"
#include "support/FixtureFiles.h"

namespace {

using namespace Quarlow::TowerDefense;
using gameplay_fixture::EventLog;
using gameplay_fixture::GameplayFixture;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. Without a match the text comes back unchanged. The searched text must not be
// empty, since that would match at every position without end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The fixture level's tower (fixtures/armed_tower) and walkers (fixtures/battle_fight), with the
// real battle components: a hero with a bullet, a range, a pool start point; walkers with a body,
// a range and a figure.
std::map<std::string, std::string> BattleOverrides(int towerHealth, int towerAttack) {
    std::map<std::string, std::string> files;
    nlohmann::json hero = fixture_files::Json("battle_fight/assets/test_hero.json");
    hero["data"]["HeroStats"]["MaxHealth"] = towerHealth;
    hero["data"]["HeroStats"]["Attack"] = towerAttack;
    files["assets/test_hero.json"] = hero.dump();
    // Walkers worth enough EXP for a level-up within the first wave.
    files["assets/monsters.json"] =
        Replace(ReadFile(std::string(BRINDLE_FIXTURES_DIR) + "/gameplay/assets/monsters.json"),
                R"("EXPDrop": 10, "GoldDrop": 2)", R"("EXPDrop": 60, "GoldDrop": 2)");
    return files;
}

// What the kills were worth when they happened.
struct KillWorth : GameEventListener<MonsterKilledEvent> {
    // Listens for as long as the object lives, so kills before its construction are not counted.
    // The test creates it before it runs the match on.
    KillWorth() { GameEventManager::AddListener<MonsterKilledEvent>(this); }
    ~KillWorth() override { GameEventManager::RemoveListener<MonsterKilledEvent>(this); }
    void OnEvent(MonsterKilledEvent e) override {
        ++count;
        exp += e.killedCharacter->EXP();
        gold += e.killedCharacter->Gold();
    }
    int count = 0;
    float exp = 0;
    int gold = 0;
};

class BattleFightTest : public GameplayFixture {
protected:
    static std::vector<std::string> BattleRoots() {
        return {FixtureDir(), FixtureDir("armed_tower"), FixtureDir("battle_fight")};
    }

    void SetUp() override {
        GameplayFixture::SetUp();
        RegisterSkillsContent();
    }
    Tower* TheTower() const { return world().FindObjectOfType<Tower>(); }
};

TEST_F(BattleFightTest, TowerShootsWalkersDownWithArcsEarnsAndLevelsUp) {
    ASSERT_TRUE(LoadContent(BattleRoots(), BattleOverrides(500, 10)));
    StartMatch();
    Tower* tower = TheTower();
    ASSERT_NE(tower, nullptr);
    KillWorth kills;
    const int goldBefore = PlayerResources::Instance->Gold;
    bool sawArc = false;
    const bool levelled = RunUntil(
        [&] {
            for (Bullet* b : world().FindObjectsOfType<Bullet>())
                if (!b->isMoveStraight && b->transform().position().y > b->startPos.y + 0.2f)
                    sawArc = true;
            return tower->CurrentLevel() >= 1;
        },
        60);
    ASSERT_TRUE(levelled);
    // One kill of 60 EXP does not reach the 100 a level takes; two give 120, which leaves 20 after
    // the level-up.
    ASSERT_GE(kills.count, 2);
    EXPECT_TRUE(sawArc);
    // Every kill paid at once; one level of 100 EXP was taken out.
    EXPECT_EQ(CommonFunction::GetRequiredEXP(0), 100);
    EXPECT_FLOAT_EQ(tower->CurrentEXP(), kills.exp - 100);
    EXPECT_EQ(PlayerResources::Instance->Gold - goldBefore, kills.gold);
    EXPECT_FALSE(tower->isDestroyed);
    // The pool served every shot so far.
    EXPECT_EQ(tower->bulletPool.size(), 50u);
}

TEST_F(BattleFightTest, FallenTowerLeavesEveryMonsterStandingStill) {
    // With 6 health and no attack the tower falls while walkers are still on the field.
    ASSERT_TRUE(LoadContent(BattleRoots(), BattleOverrides(6, 0)));
    StartMatch();
    Tower* tower = TheTower();
    ASSERT_NE(tower, nullptr);
    EventLog<PlayerTowerDestroyedEvent> falls;
    ASSERT_TRUE(RunUntil([&] { return tower->isDestroyed; }, 60));
    EXPECT_EQ(falls.size(), 1u);
    RunFor(1);
    std::map<Monster*, float> placed;
    for (Monster* m : ActiveMonsters()) {
        EXPECT_EQ(m->currentState, CharacterAnimationState::Idle);
        placed[m] = m->transform().position().x;
    }
    // Without a monster left the loop below would check nothing and pass.
    ASSERT_FALSE(placed.empty());
    RunFor(3);
    for (auto [m, x] : placed) {
        // A monster that has left the field in the meantime has no standing place to compare.
        if (!m->gameObject()->activeInHierarchy()) continue;
        EXPECT_EQ(m->currentState, CharacterAnimationState::Idle);
        EXPECT_FLOAT_EQ(m->transform().position().x, x);
    }
}

}  // namespace
