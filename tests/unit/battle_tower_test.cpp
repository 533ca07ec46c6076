/*
 * Puts a tower, its bullets and monsters into one world and checks targeting, volleys, flight,
 * rewards, and how towers and monsters let go of each other. The fixture registers the content
 * types, loads a single arrow template and sets up the game data, player resources and ground
 * anchor before a tower is made. Some tests let collisions find the targets while others register
 * them by hand, and a frame is 0.02 s. Values in hero must be set before MakeTower, which copies
 * them into play.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "battle/BattleContent.h"
#include "battle/Bullet.h"
#include "battle/HeroData.h"
#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "battle/Tower.h"
#include "battle/TowerRange.h"
#include "core/CoreContent.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/IngameGlobalData.h"
#include "core/PlayerResources.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/physics/BoxCollider.h"
#include "skills/SkillsContent.h"

namespace {

using namespace Quarlow::TowerDefense;
using engine::Vec3;

// Counts only between its construction and the end of its scope, so placing it after the setup
// leaves earlier events out.
template <class T>
struct EventCount : GameEventListener<T> {
    EventCount() { GameEventManager::AddListener<T>(this); }
    ~EventCount() override { GameEventManager::RemoveListener<T>(this); }
    void OnEvent(T) override { ++count; }
    int count = 0;
};

// The height of the ground line, shared by the anchor, the tower's and monsters' feet and the
// expected bullet landings.
constexpr float GROUND = -3;

class BattleTowerTest : public ::testing::Test {
protected:
    // Component types come first because the template can't be read without them. GameData gets
    // its tuning while inactive, so it is complete when enabled.
    void SetUp() override {
        engine::content::RegisterEngineComponents();
        RegisterCoreContent();
        RegisterBattleContent();
        RegisterSkillsContent();
        // The template's id comes from its path without the leading folder and the extension: this
        // one becomes "bullets/arrow", the id the hero names below.
        ASSERT_TRUE(db.LoadFromMemory({{"templates/bullets/arrow.json", R"({"name": "Arrow",
            "components": [{"type": "CircleCollider", "radius": 0.15, "interestTags": ["Monster"]},
                           {"type": "Bullet", "bulletSpeed": 10}]})"}}));
        engine::content::ContentDatabase::SetCurrent(&db);
        tuning.AUTO_RECOVER_HP_TICK = 1;
        tuning.TOWER_ATTACK_SPEED_BASE = 1;
        tuning.TOWER_STARTING_EXP_REQUIRED = 100;
        tuning.TOWER_HEALTH_RESTORE_AMOUNT = 30;
        // Equal bounds leave a single arc height, so flights don't vary between runs.
        tuning.BULLET_ARC_HEIGHT_MIN = tuning.BULLET_ARC_HEIGHT_MAX = 2;
        auto* gd = engine::GameObject::Create("GameData");
        gd->SetActive(false);
        gd->AddComponent<GameData>()->IngameData = &tuning;
        gd->SetActive(true);
        engine::GameObject::Create("Player")->AddComponent<PlayerResources>();
        auto* anchors = engine::GameObject::Create("Anchors");
        auto* ground = engine::GameObject::Create("Ground", anchors);
        ground->transform().SetPosition({0, GROUND});
        anchors->AddComponent<IngameGlobalData>()->GroundTransform = &ground->transform();

        hero.HeroStats.MaxHealth = hero.HeroStats.Health = 100;
        hero.HeroStats.Attack = 11;
        hero.HeroStats.AttackRange = 12;
        hero.bulletObject.id = "bullets/arrow";
        monsterData.MonsterStats.MaxHealth = monsterData.MonsterStats.Health = 100;
    }
    // The current database is a member of this fixture and must not stay reachable once the
    // fixture is gone.
    void TearDown() override { engine::content::ContentDatabase::SetCurrent(nullptr); }

    // The range box is centred at x = -6 + 6 = 0 and becomes 12 wide, so it reaches from -6 to 6:
    // monsters at 0 and 3 are inside, one at 30 is outside. Bullets start 4 above the tower's
    // feet, at y = 1.
    Tower* MakeTower() {
        auto* go = engine::GameObject::Create("Tower");
        go->SetActive(false);
        go->SetTag("Tower");
        go->transform().SetPosition({-6, GROUND});
        go->AddComponent<engine::BoxCollider>()->interestTags = {};
        auto* t = go->AddComponent<Tower>();
        t->towerData = &hero;
        auto* start = engine::GameObject::Create("BulletStart", go);
        start->transform().SetLocalPosition({0, 4});
        t->bulletSpawnTransforms = {&start->transform()};
        auto* range = engine::GameObject::Create("Range", go);
        auto* box = range->AddComponent<engine::BoxCollider>();
        box->interestTags = {"Monster"};
        box->offset = {6, 2};
        range->AddComponent<TowerRange>();
        t->towerRange = box;
        go->SetActive(true);
        // The first frame lets the tower start up, which fills its bullet pool.
        Step(1);
        return t;
    }

    // The shared data is rewritten for each call, yet monsters made earlier keep the health they
    // started with. There is no range child, so these monsters don't find a tower by themselves;
    // tests call MonsterAttack instead.
    Monster* MakeMonster(Vec3 at, int health = 100) {
        auto* go = engine::GameObject::Create("Monster");
        go->SetActive(false);
        go->SetTag("Monster");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::BoxCollider>();
        body->interestTags = {};
        body->size = {0.8f, 1.2f};
        body->offset = {0, 0.6f};
        auto* m = go->AddComponent<Monster>();
        auto* aim = engine::GameObject::Create("Aim", go);
        aim->transform().SetLocalPosition({0, 0.6f});
        m->targetPoint = &aim->transform();
        monsterData.MonsterStats.MaxHealth = monsterData.MonsterStats.Health = health;
        m->Initialization(&monsterData, nullptr, false);
        go->SetActive(true);
        return m;
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) world.Frame(engine::Clock::FIXED_DELTA_TIME);
    }

    // Only active bullets are found, so those waiting in the pool don't count as flying.
    std::vector<Bullet*> FlyingBullets() const {
        std::vector<Bullet*> out;
        for (Bullet* b : world.FindObjectsOfType<Bullet>()) out.push_back(b);
        return out;
    }

    engine::World world;
    engine::content::ContentDatabase db;
    InGameData tuning;
    HeroData hero;
    MonsterData monsterData;
};

TEST_F(BattleTowerTest, StartFillsAPoolOfFiftyInactiveBullets) {
    Tower* t = MakeTower();
    EXPECT_EQ(t->bulletPool.size(), 50u);
    EXPECT_TRUE(FlyingBullets().empty());
    EXPECT_EQ(t->towerStats.Health, 100);
    // The width is the hero's attack range; the height is 8.
    EXPECT_EQ(t->towerRange->size, engine::Vec2(12, 8));
}

TEST_F(BattleTowerTest, VolleyHitsOneMonsterWithFullThenHalfDamage) {
    hero.HeroStats.BulletAmount = 3;
    Tower* t = MakeTower();
    Monster* doomed = MakeMonster({0, GROUND}, 33);
    Monster* next = MakeMonster({3, GROUND}, 100);
    // No frame passes after the monsters are made, so collisions haven't reported them and the
    // targets are handed over by hand, in the order they should be attacked.
    t->RegisterTarget(doomed);
    t->RegisterTarget(next);
    t->CancelAttack();  // drive the volley by hand
    t->SpawnBullet();
    std::vector<int> damages;
    for (Bullet* b : FlyingBullets()) {
        EXPECT_EQ(b->targetCharacter.Get(), doomed);
        damages.push_back(b->damage);
    }
    // Half of 11 is cut to 5 in integer arithmetic, and only the first bullet carries the full
    // damage.
    EXPECT_EQ(damages, (std::vector<int>{11, 5, 5}));
    // Counted at 3 x 11 = 33 the volley kills, so the next target is chosen ahead of time.
    EXPECT_EQ(t->currentTarget.Get(), next);
}

// 99 + 131 = 230 pays the 100 for level 1 and leaves 130, enough for the next level too, but a
// kill raises one level at most. The next kill brings no experience and still triggers the waiting
// level: 130 - 115 = 15.
TEST_F(BattleTowerTest, OneLevelPerKillAndTheSurplusWaits) {
    Tower* t = MakeTower();
    EventCount<UpdateEXPUIEvent> expEvents;
    t->currentEXP = 99;
    Monster* a = MakeMonster({0, GROUND});
    a->characterStats.EXPDrop = 131;
    a->characterStats.GoldDrop = 4;
    a->CharacterAttacked(1000);
    EXPECT_EQ(t->CurrentLevel(), 1);
    EXPECT_FLOAT_EQ(t->CurrentEXP(), 130);  // above the next requirement of 115, kept for later
    EXPECT_EQ(PlayerResources::Instance->Gold, 4);
    Monster* b = MakeMonster({0, GROUND});
    b->characterStats.EXPDrop = 0;
    b->CharacterAttacked(1000);
    EXPECT_EQ(t->CurrentLevel(), 2);
    EXPECT_FLOAT_EQ(t->CurrentEXP(), 15);
    EXPECT_EQ(expEvents.count, 2);
}

// Adding 98 to the largest int would overflow, which is undefined for signed numbers, so the
// balance has to stop at the maximum.
TEST_F(BattleTowerTest, AKillAtTheLargestGoldBalanceKeepsIt) {
    MakeTower();
    PlayerResources::Instance->Gold = INT_MAX;
    Monster* a = MakeMonster({0, GROUND});
    a->characterStats.GoldDrop = 98;
    a->CharacterAttacked(1000);
    EXPECT_EQ(PlayerResources::Instance->Gold, INT_MAX);
}

TEST_F(BattleTowerTest, KillsPayNothingAfterTheCampaignBossButDoInEndless) {
    Tower* t = MakeTower();
    BossKilledEvent::Trigger();
    // Made after the boss event, so its drops haven't been wiped by it; a payout of 0 comes from
    // the receiving side.
    Monster* a = MakeMonster({0, GROUND});
    a->characterStats.EXPDrop = 10;
    a->characterStats.GoldDrop = 3;
    a->CharacterAttacked(1000);
    EXPECT_FLOAT_EQ(t->CurrentEXP(), 0);
    EXPECT_EQ(PlayerResources::Instance->Gold, 0);

    // Cleared by hand, so that the second event alone decides whether rewards stop in endless
    // mode.
    t->isBossKilled = false;
    GameData::Instance->SelectedMode = GameMode::Endless;
    BossKilledEvent::Trigger();
    Monster* b = MakeMonster({0, GROUND});
    b->characterStats.EXPDrop = 10;
    b->characterStats.GoldDrop = 3;
    b->CharacterAttacked(1000);
    EXPECT_FLOAT_EQ(t->CurrentEXP(), 10);
    EXPECT_EQ(PlayerResources::Instance->Gold, 3);
}

// The amount passed in doesn't set the gain: even 0 restores 30 % of the maximum 100, taking 10 to
// 40. From full health nothing is added, however large the amount.
TEST_F(BattleTowerTest, HealthPickRestoresAShareOfMaximumUpToIt) {
    Tower* t = MakeTower();
    t->ModifyStats(CharacterStats::Health, 999, false);
    EXPECT_EQ(t->towerStats.Health, 100);
    t->towerStats.Health = 10;
    t->ModifyStats(CharacterStats::Health, 0, false);
    EXPECT_EQ(t->towerStats.Health, 40);
}

// The tower falls in the hit that brings health to exactly 0. Hits after that are ignored
// entirely, so neither event is sent again: two losses, one fall.
TEST_F(BattleTowerTest, HitToExactlyZeroFellsTheTowerOnceAndStopsItsAttackers) {
    Tower* t = MakeTower();
    Monster* m = MakeMonster({0, GROUND});
    // Makes the monster one of the tower's attackers, the list the fall goes through to set them
    // idle.
    m->MonsterAttack(t);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Attack);
    EventCount<TowerLossHealthEvent> hits;
    EventCount<PlayerTowerDestroyedEvent> falls;
    t->Attacked(60);
    EXPECT_FALSE(t->isDestroyed);
    t->Attacked(40);
    EXPECT_TRUE(t->isDestroyed);
    t->Attacked(40);
    EXPECT_EQ(hits.count, 2);
    EXPECT_EQ(falls.count, 1);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Idle);
    // Even with its target gone it never walks again.
    m->RemoveTargetTower(t);
    const float x = m->transform().position().x;
    Step(30);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Idle);
    EXPECT_FLOAT_EQ(m->transform().position().x, x);
}

TEST_F(BattleTowerTest, TargetWalkingOutStopsTheTower) {
    Tower* t = MakeTower();
    Monster* m = MakeMonster({0, GROUND});
    // A monster at rest leaves the range only when the test moves it.
    m->characterStats.MoveSpeed = 0;
    Step(2);
    ASSERT_TRUE(t->isAttacking);
    // After a second of fire at 11 damage a shot the target still lives, so losing it later can
    // only come from the move.
    Step(50);
    EXPECT_EQ(t->currentTarget.Get(), m);
    m->transform().SetPosition({30, GROUND});  // out of range
    Step(2);
    EXPECT_FALSE(t->isAttacking);
    EXPECT_TRUE(t->monsterInRange.empty());
}

// References to a destroyed monster must read as empty rather than dangle. The range list drops
// its entry, while the list of attackers keeps an empty one, so code walking that list has to test
// each element.
TEST_F(BattleTowerTest, DestroyedMonstersReadAsAbsentEverywhere) {
    Tower* t = MakeTower();
    Monster* m = MakeMonster({0, GROUND});
    m->characterStats.MoveSpeed = 0;
    Step(2);
    m->MonsterAttack(t);
    ASSERT_EQ(t->monsterInRange.size(), 1u);
    // A spawn group going away takes its monsters with it.
    engine::Destroy(m->gameObject());
    // 1.6 s, longer than the attack interval, so the tower has passed a moment when it would have
    // fired at the lost target.
    Step(80);
    EXPECT_TRUE(t->monsterInRange.empty());
    EXPECT_FALSE(t->currentTarget);
    EXPECT_FALSE(t->attackingCharacter.front());
    t->Attacked(100);  // the fall walks the attackers: the dead one is skipped
    EXPECT_TRUE(t->isDestroyed);
}

struct Flight {
    const char* what;
    Vec3 bullet;
    Vec3 monster;
    bool straight;
    float landingX;
};

TEST_F(BattleTowerTest, BulletChoosesItsFlightAndLandsOnTheGroundLine) {
    const Flight flights[] = {
        {"ground target 3 units away: straight", {0, GROUND + 0.6f}, {3, GROUND}, true, 3},
        {"far ground target: parabola to its x", {-6, GROUND + 4}, {4, GROUND}, false, 4},
        {"straight above the landing point: lands at once", {4, GROUND + 9}, {4, GROUND}, false, 4},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.what);
        Monster* m = MakeMonster(f.monster);
        m->characterStats.MoveSpeed = 0;
        // Without a body the monster can't stop the bullet, which then flies on to the ground
        // point under test.
        m->gameObject()->GetComponent<engine::BoxCollider>()->SetEnabled(false);
        auto* go = db.Instantiate("bullets/arrow");
        go->transform().SetPosition(f.bullet);
        auto* b = go->GetComponent<Bullet>();
        b->Initialization(m, 5, false);
        EXPECT_EQ(b->isMoveStraight, f.straight);
        EXPECT_FLOAT_EQ(b->targetPos.x, f.landingX);
        EXPECT_FLOAT_EQ(b->targetPos.y, GROUND);
        bool landed = false;
        // The limit of 200 frames is 4 s, so a bullet that never lands fails the test instead of
        // hanging it.
        for (int i = 0; i < 200 && !landed; ++i) {
            Step(1);
            const Vec3 p = go->transform().position();
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            landed = b->isGrounded;
        }
        ASSERT_TRUE(landed);
        EXPECT_NEAR(go->transform().position().x, f.landingX, 0.11f);
        EXPECT_NEAR(go->transform().position().y, GROUND, 0.11f);
        Step(26);  // half a second on the ground, then back to the pool
        EXPECT_FALSE(go->activeSelf());
        // Removes this monster before the next row puts another one at nearly the same place.
        engine::Destroy(m->gameObject());
    }
}

// The blocker's body spans x from 1.6 to 2.4 and lies across the path to the target at 4. One
// bullet deals its 7 damage once, to whatever monster it meets first, and is then switched off.
TEST_F(BattleTowerTest, BulletHurtsTheFirstMonsterItTouches) {
    Monster* blocker = MakeMonster({2, GROUND});
    Monster* target = MakeMonster({4, GROUND});
    blocker->characterStats.MoveSpeed = target->characterStats.MoveSpeed = 0;
    auto* go = db.Instantiate("bullets/arrow");
    go->transform().SetPosition({0, GROUND + 0.6f});
    auto* b = go->GetComponent<Bullet>();
    b->Initialization(target, 7, false);
    // 1.2 s is well beyond the 0.4 s needed for 4 units at speed 10, so a second hit would have
    // shown by now.
    Step(60);
    EXPECT_EQ(blocker->Health(), 93);
    EXPECT_EQ(target->Health(), 100);
    EXPECT_FALSE(go->activeSelf());
}

}  // namespace
