/*
 * Drives characters, monsters and bosses through damage, stat changes, movement, pushing and death
 * in a small world without content files. The fixture supplies tuning and monster data, Spawn
 * builds a monster from them, and Step advances the world by fixed frames of 0.02 s. Tests change
 * fields directly, hit or step, then read state and event counts, so the frame numbers are the
 * times under test. Changes to the shared monster data must come before Spawn, which is when a
 * monster takes its stats.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/Boss.h"
#include "battle/BossSkillSlot.h"
#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "battle/MonsterRange.h"
#include "battle/SummonUnit.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "engine/Figure.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider.h"

namespace {

using namespace Quarlow::TowerDefense;
using engine::Vec3;

// Listens from its construction to the end of its scope, so it counts only what is triggered after
// its declaration and leaves no dangling listener for the next test.
template <class T>
struct EventCount : GameEventListener<T> {
    EventCount() { GameEventManager::AddListener<T>(this); }
    ~EventCount() override { GameEventManager::RemoveListener<T>(this); }
    void OnEvent(T) override { ++count; }
    int count = 0;
};

// A character of the base kind: it has no death animation of its own.
struct PlainCharacter : Character {};

class BattleCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        tuning.AUTO_RECOVER_HP_TICK = 1;
        tuning.MONSTER_ATTACK_SPEED_BASE = 1;
        tuning.PUSH_AMOUNT = 2;
        auto* obj = engine::GameObject::Create("GameData");
        // The object is inactive while it is put together, so whatever runs on enabling finds
        // IngameData already set.
        obj->SetActive(false);
        obj->AddComponent<GameData>()->IngameData = &tuning;
        obj->SetActive(true);
        data.MonsterStats.MaxHealth = data.MonsterStats.Health = 100;
        data.MonsterStats.MoveSpeed = 1;
    }

    // A monster with a body, a figure whose death lasts `dieSeconds` and a range area, spawned
    // as the sub-spawner does (initialised, then enabled).
    template <class M = Monster>
    M* Spawn(Vec3 at, float dieSeconds = 0.9f) {
        auto* go = engine::GameObject::Create("monster");
        go->SetActive(false);
        go->SetTag("Monster");
        go->transform().SetPosition(at);
        go->AddComponent<engine::BoxCollider>()->interestTags = {};
        auto* m = go->AddComponent<M>();
        auto* fig = engine::GameObject::Create("Skeleton", go)->AddComponent<engine::Figure>();
        fig->animations = {
            {"move", 0.8f, true}, {"attack_melee", 0.6f, false}, {"die", dieSeconds, false}};
        m->skeleton = fig;
        auto* range = engine::GameObject::Create("Range", go);
        auto* box = range->AddComponent<engine::BoxCollider>();
        box->interestTags = {"Tower", "SubTower", "SummonUnit"};
        auto* mr = range->AddComponent<MonsterRange>();
        mr->boxCollider = box;
        m->monsterRange = mr;
        m->Initialization(&data, nullptr, false);
        go->SetActive(true);
        return m;
    }

    // Fifty frames make one second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(engine::Clock::FIXED_DELTA_TIME);
    }

    engine::World world;
    InGameData tuning;
    MonsterData data;
};

// Death happens in the hit that brings health to zero, not in a later frame. A second hit still
// lowers health, 10 - 10 - 10 = -10, but must not send a second kill event, which would pay for
// the monster twice.
TEST_F(BattleCharacterTest, LethalHitKillsOnceEvenWhenHitAgainWhileDying) {
    data.MonsterStats.MaxHealth = data.MonsterStats.Health = 10;
    Monster* m = Spawn({0, 0});
    EventCount<MonsterKilledEvent> kills;
    m->CharacterAttacked(10);
    EXPECT_TRUE(m->isDead);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Die);
    m->CharacterAttacked(10);
    Step(5);
    EXPECT_EQ(kills.count, 1);
    EXPECT_EQ(m->Health(), -10);
    // The body area is off while the death animation plays; the object goes at its end.
    EXPECT_FALSE(m->gameObject()->GetComponent<engine::BoxCollider>()->enabled());
    // With the 5 frames before, this makes 1.3 s, past the 0.9 s of the death animation.
    Step(60);
    EXPECT_FALSE(m->gameObject()->activeSelf());
}

// Damage is summed apart from health, and death follows when the sum reaches maximum health. Here
// 60 + 39 = 99 is survived and one more makes 100, although health then stands at 100 - 39 - 1 =
// 60.
TEST_F(BattleCharacterTest, CumulativeDamageSinceEnablingKillsDespiteHealing) {
    Monster* m = Spawn({0, 0});
    m->CharacterAttacked(60);
    m->characterStats.Health = 100;  // regenerated to full
    m->CharacterAttacked(39);
    EXPECT_FALSE(m->isDead);
    m->CharacterAttacked(1);
    EXPECT_TRUE(m->isDead);
    EXPECT_EQ(m->Health(), 60);
}

TEST_F(BattleCharacterTest, NegativeRecoveryHurtsByItsCeilingEachTick) {
    Monster* m = Spawn({0, 0});
    m->characterStats.AutoRecoverHealth = -2.5f;
    // Starting halfway to the 1 s tick, 24 frames bring the timer to 0.98. Frame 25 lands on 1
    // itself, where float rounding decides, so the test looks again only after frame 26.
    m->timer = 0.5f;
    Step(24);  // 0.48 s: no tick yet
    EXPECT_EQ(m->Health(), 100);
    Step(2);
    EXPECT_EQ(m->Health(), 97);
    // The loss of 3, from 2.5 rounded up, counts as damage received and so brings death by total
    // damage nearer.
    EXPECT_EQ(m->totalDamReceived, 3);
    Step(50);  // one tick a second
    EXPECT_EQ(m->Health(), 94);
}

// The four integers are the stats expected after the change, and show that the stats not aimed at
// stay put.
struct ModifyCase {
    const char* what;
    CharacterStats stat;
    float amount;
    bool percent;
    int attack, maxHealth, health, bullets;
};

TEST_F(BattleCharacterTest, ModifyStatsRoundsAsTheTableSays) {
    // Rows start from attack 15, maximum health 100, health 80 and one bullet. A percentage is
    // taken of the current value: 50 % of health 80 adds 40 and gives 120, above the maximum.
    // Bullets gain floor(2.9) = 2.
    const ModifyCase cases[] = {
        {"-10 % of attack 15 is ceil(-1.5) = -1", CharacterStats::Attack, -10, true, 14, 100, 80,
         1},
        {"+10 % of attack 15 is ceil(1.5) = 2", CharacterStats::Attack, 10, true, 17, 100, 80, 1},
        {"max health never lifts health", CharacterStats::MaxHealth, 50, false, 15, 150, 80, 1},
        {"max health falling drags health down", CharacterStats::MaxHealth, -30, false, 15, 70, 70,
         1},
        {"health has no cap", CharacterStats::Health, 50, true, 15, 100, 120, 1},
        {"bullet amount floors and ignores percent", CharacterStats::BulletAmount, 2.9f, true, 15,
         100, 80, 3},
        {"gold changes nothing", CharacterStats::Gold, 99, false, 15, 100, 80, 1},
    };
    for (const ModifyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new monster for each row keeps one change from feeding into the next.
        Monster* m = Spawn({0, 0});
        m->characterStats.Attack = 15;
        m->characterStats.Health = 80;
        m->ModifyStats(c.stat, c.amount, c.percent);
        EXPECT_EQ(m->characterStats.Attack, c.attack);
        EXPECT_EQ(m->characterStats.MaxHealth, c.maxHealth);
        EXPECT_EQ(m->characterStats.Health, c.health);
        EXPECT_EQ(m->characterStats.BulletAmount, c.bullets);
    }
}

// A slow is kept apart from the base speed of 2 and replaced, not stacked: -50 % gives 1, then
// -0.5 gives 1.5 and not 0.5. A change of 0 therefore clears the slow.
TEST_F(BattleCharacterTest, SecondSlowReplacesTheFirst) {
    Monster* m = Spawn({0, 0});
    m->characterStats.MoveSpeed = 2;
    m->ModifyStats(CharacterStats::MoveSpeed, -50, true);
    EXPECT_FLOAT_EQ(m->MoveSpeed(), 1);
    m->ModifyStats(CharacterStats::MoveSpeed, -0.5f, false);
    EXPECT_FLOAT_EQ(m->MoveSpeed(), 1.5f);
    m->ModifyStats(CharacterStats::MoveSpeed, 0, false);
    EXPECT_FLOAT_EQ(m->MoveSpeed(), 2);
}

TEST_F(BattleCharacterTest, MonsterWalksLeftFromItsFirstStep) {
    Monster* m = Spawn({5, 0});
    Step(1);
    EXPECT_EQ(m->currentState, CharacterAnimationState::Move);
    Step(50);  // 1 s at speed 1
    // The first frame already moves it by up to 0.02, which the tolerance has to cover.
    EXPECT_NEAR(m->transform().position().x, 4.0f, 0.05f);
    EXPECT_FALSE(m->skeleton->flipX);
}

TEST_F(BattleCharacterTest, BaseCharacterWithoutDeathAnimationGoesTwoSecondsAfterDying) {
    auto* go = engine::GameObject::Create("unit");
    auto* c = go->AddComponent<PlainCharacter>();
    c->characterStats.MaxHealth = c->characterStats.Health = 5;
    // Disabling instead of destroying keeps the object valid, so it can still be read after it has
    // gone.
    c->characterDestroyType = CharacterDestroyType::Disable;
    Step(1);
    c->CharacterAttacked(5);
    Step(95);  // 1.9 s
    EXPECT_TRUE(go->activeSelf());
    Step(10);
    EXPECT_FALSE(go->activeSelf());
}

// The death clip lasts 100 s, so it can't finish within the test. Restarts are due at about 2 s
// and 12 s, and the checks fall at 2.12, 10.12 and 12.52 s.
TEST_F(BattleCharacterTest, StuckDeathAnimationRestartsAfterTwoSecondsThenEveryTen) {
    Monster* m = Spawn({0, 0}, 100.0f);
    m->CharacterAttacked(1000);
    Step(1);
    auto first = m->skeleton->GetCurrent(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Animation, "die");
    Step(105);  // 2.1 s
    auto second = m->skeleton->GetCurrent(0);
    // Both entries play "die", so only a different entry object shows that the animation was
    // started again.
    EXPECT_NE(first.get(), second.get());
    Step(400);  // 8 s more: no restart yet
    EXPECT_EQ(second.get(), m->skeleton->GetCurrent(0).get());
    Step(120);
    EXPECT_NE(second.get(), m->skeleton->GetCurrent(0).get());
    EXPECT_TRUE(m->gameObject()->activeSelf());
}

// Having been pushed is remembered across death and reuse, while being in the middle of a push is
// not. If the second were kept, the monster would come back stuck instead of walking.
TEST_F(BattleCharacterTest, PooledMonsterIsPushedOnceInItsObjectsLifetime) {
    Monster* m = Spawn({0, 0});
    Step(1);
    m->CharacterGotPushed();
    EXPECT_TRUE(m->characterBeingPushed);
    // It dies mid-push and comes back from its pool.
    m->CharacterAttacked(1000);
    // Lets the 0.9 s death animation end, so that the monster has left the world before it is
    // reused.
    Step(60);
    ASSERT_FALSE(m->gameObject()->activeSelf());
    m->gameObject()->transform().SetPosition({3, 0});
    m->Initialization(&data, nullptr, false);
    m->gameObject()->SetActive(true);
    m->CharacterGotPushed();
    EXPECT_FALSE(m->characterBeingPushed);
    Step(51);
    EXPECT_LT(m->transform().position().x, 3.0f);  // it walks again
}

// The reward drops to 0 as soon as the boss event arrives, but the death itself comes in the next
// frame. It still sends a kill event, which is why the reward must be gone first.
TEST_F(BattleCharacterTest, CampaignBossDeathMakesOthersDieWorthNothing) {
    Monster* other = Spawn({0, 0});
    other->characterStats.EXPDrop = 7;
    Step(1);
    EventCount<MonsterKilledEvent> kills;
    BossKilledEvent::Trigger();
    EXPECT_EQ(other->EXP(), 0);
    Step(1);
    EXPECT_TRUE(other->isDead);
    EXPECT_EQ(kills.count, 1);

    GameData::Instance->SelectedMode = GameMode::Endless;
    Monster* endless = Spawn({0, 0});
    Step(1);
    BossKilledEvent::Trigger();
    Step(1);
    EXPECT_FALSE(endless->isDead);
}

// The skill's holder may ask again and is told yes without being queued. Completing a skill passes
// the turn to the first slot waiting and keeps the boss in UseSkill; with nobody waiting it
// returns to Idle.
TEST_F(BattleCharacterTest, BossGrantsOneSkillAtATimeInAskingOrder) {
    Boss* boss = Spawn<Boss>({0, 0});
    auto* a = engine::GameObject::Create("a", boss->gameObject())->AddComponent<BossSkillSlot>();
    auto* b = engine::GameObject::Create("b", boss->gameObject())->AddComponent<BossSkillSlot>();
    EXPECT_TRUE(boss->UseSkill(a));
    EXPECT_TRUE(boss->UseSkill(a));
    EXPECT_FALSE(boss->UseSkill(b));
    EXPECT_FALSE(boss->UseSkill(b));  // waits once, however often it asks
    EXPECT_EQ(boss->queueSkill.size(), 1u);
    boss->StartUsingSkill(true);
    EXPECT_EQ(boss->currentState, CharacterAnimationState::UseSkill);
    boss->UseSkillComplete();
    EXPECT_EQ(boss->currentSkill.Get(), b);
    EXPECT_EQ(boss->currentState, CharacterAnimationState::UseSkill);
    boss->UseSkillComplete();
    EXPECT_FALSE(boss->currentSkill);
    EXPECT_EQ(boss->currentState, CharacterAnimationState::Idle);
}

// Every hit counts, not just the first or the last one; the two together take 10 of 100 health, so
// the boss survives both.
TEST_F(BattleCharacterTest, BossHitsAnnounceLostHealth) {
    Boss* boss = Spawn<Boss>({0, 0});
    EventCount<BossLossHPEvent> hits;
    boss->CharacterAttacked(5);
    boss->CharacterAttacked(5);
    EXPECT_EQ(hits.count, 2);
}

}  // namespace
