#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "GameplayFixture.h"
#include "battle/Bullet.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "skills/SkillsContent.h"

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

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The fixture level's tower and walkers, with the real battle components: a hero with a bullet,
// a range, a pool start point; walkers with a body, a range and a figure.
std::map<std::string, std::string> BattleOverrides(int towerHealth, int towerAttack) {
    std::map<std::string, std::string> files;
    files["templates/tower.json"] = R"({"name": "Tower", "tag": "Tower", "components": [
        {"type": "BoxCollider", "size": [2, 4], "offset": [0, 2], "interestTags": []},
        {"type": "Tower", "towerData": "test/hero", "towerRange": "Range",
         "bulletSpawnTransforms": ["BulletStart"], "skillBag": "SkillBag",
         "skeleton": "Building", "heroSkeleton": "Hero", "TargetPoint": "Aim"}],
      "children": [
        {"name": "Building", "components": [{"type": "Figure", "skins": ["A"],
          "animations": [{"Name": "idle1", "Duration": 1.6, "Loop": true}]}]},
        {"name": "Hero", "position": [0, 4.2], "components": [{"type": "Figure",
          "animations": [{"Name": "attack", "Duration": 0.6}]}]},
        {"name": "Aim", "position": [0.6, 2]},
        {"name": "BulletStart", "position": [0.4, 4.6]},
        {"name": "Range", "components": [
          {"type": "BoxCollider", "size": [12, 8], "offset": [6, 2], "interestTags": ["Monster"]},
          {"type": "TowerRange"}]},
        {"name": "SkillBag", "components": [{"type": "SkillBag"}]}]})";
    files["templates/bullets/test_arrow.json"] = R"({"name": "Arrow", "components": [
        {"type": "CircleCollider", "radius": 0.15, "interestTags": ["Monster"]},
        {"type": "Bullet", "bulletSpeed": 10}]})";
    files["templates/monsters/walker.json"] =
        R"({"name": "Walker", "tag": "Monster", "components": [
        {"type": "BoxCollider", "size": [0.8, 1.2], "offset": [0, 0.6], "interestTags": []},
        {"type": "Monster", "skeleton": "Skeleton", "monsterRange": "Range", "targetPoint": "Aim"}],
      "children": [
        {"name": "Skeleton", "components": [{"type": "Figure", "skins": ["walker"],
          "animations": [{"Name": "move", "Duration": 0.8, "Loop": true},
                         {"Name": "attack_melee", "Duration": 0.6}, {"Name": "die", "Duration": 0.9}]}]},
        {"name": "Aim", "position": [0, 0.6]},
        {"name": "Range", "components": [
          {"type": "BoxCollider", "size": [1, 15], "interestTags": ["Tower", "SubTower", "SummonUnit"]},
          {"type": "MonsterRange", "boxCollider": "Range"}]}]})";
    files["assets/test_hero.json"] = R"({"type": "HeroData", "id": "test/hero", "data": {
        "HeroId": 1, "bulletObject": "bullets/test_arrow",
        "HeroStats": {"MaxHealth": )" +
                                     std::to_string(towerHealth) + R"(, "Attack": )" +
                                     std::to_string(towerAttack) + R"(, "AttackRange": 12,
                      "BulletAmount": 1}}})";
    // Walkers worth enough EXP for a level-up within the first wave.
    files["assets/monsters.json"] =
        Replace(ReadFile(std::string(BRINDLE_FIXTURES_DIR) + "/gameplay/assets/monsters.json"),
                R"("EXPDrop": 10, "GoldDrop": 2)", R"("EXPDrop": 60, "GoldDrop": 2)");
    return files;
}

// What the kills were worth when they happened.
struct KillWorth : GameEventListener<MonsterKilledEvent> {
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
    void SetUp() override {
        GameplayFixture::SetUp();
        RegisterSkillsContent();
    }
    Tower* TheTower() const { return world().FindObjectOfType<Tower>(); }
};

TEST_F(BattleFightTest, TowerShootsWalkersDownWithArcsEarnsAndLevelsUp) {
    ASSERT_TRUE(LoadContent({FixtureDir()}, BattleOverrides(500, 10)));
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
    ASSERT_TRUE(LoadContent({FixtureDir()}, BattleOverrides(6, 0)));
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
    ASSERT_FALSE(placed.empty());
    RunFor(3);
    for (auto [m, x] : placed) {
        if (!m->gameObject()->activeInHierarchy()) continue;
        EXPECT_EQ(m->currentState, CharacterAnimationState::Idle);
        EXPECT_FLOAT_EQ(m->transform().position().x, x);
    }
}

}  // namespace
