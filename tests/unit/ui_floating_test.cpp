/*
 * Tests the health bars and damage numbers that float over characters, from being lent out of a
 * pool to hiding and being lent again. The fixture builds two tiny templates, a camera and a HUD
 * with one manager for bars and one for numbers. Tests ask a manager for a widget, step the world
 * in fixed frames, then compare the widget's canvas point with the camera's projection of the
 * expected world point. Game state is changed directly on the characters, so a frame must usually
 * run before a bar reflects it.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/Character.h"
#include "battle/SubTower.h"
#include "core/FrameDisplay.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Widgets.h"
#include "ui/CharacterHealthBar.h"
#include "ui/HealthBarManager.h"
#include "ui/PlayerHealthBarManager.h"
#include "ui/TextDamageManager.h"
#include "ui/TextDamageUI.h"
#include "ui/UiContent.h"
#include "ui/UiPlacement.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::content::ContentDatabase;
using Quarlow::TowerDefense::Character;
using Quarlow::UI::CharacterHealthBar;
using Quarlow::UI::HealthBarManager;
using Quarlow::UI::TextDamageManager;
using Quarlow::UI::TextDamageUI;

namespace {

constexpr float FRAME = 1.0f / 50;  // one physics step per frame

// A battle scene reduced to what floating widgets need: a camera, the two pools and characters.
struct FloatingTest : ::testing::Test {
    engine::World world;
    ContentDatabase db;
    engine::Camera* camera = nullptr;
    HealthBarManager* bars = nullptr;
    TextDamageManager* numbers = nullptr;

    // The template text is kept minimal: a bar sits 1 above its owner and a number 0.5 above.
    // Neither template has a fill image or a text widget, so tests that read those attach their
    // own. Content types are registered before the load, and the database is made current before
    // the managers need it to fill their pools.
    void SetUp() override {
        Quarlow::UI::RegisterUiContent();
        ASSERT_TRUE(db.LoadFromMemory({
            {"templates/ui/bar.json",
             R"({"components": [{"type": "CharacterHealthBar", "healthBarObject": "Visible",
                                  "healthBarCorrection": 1}],
                 "children": [{"name": "Visible", "active": false}]})"},
            {"templates/ui/number.json",
             R"({"components": [{"type": "TextDamageUI", "healthBarCorrection": 0.5}]})"},
        })) << db.problems().size();
        ContentDatabase::SetCurrent(&db);

        auto* camObj = GameObject::Create("Main Camera");
        // The camera object carries the main camera tag as well as the component, and it exists
        // before the first frame runs.
        camObj->SetTag("MainCamera");
        camera = camObj->AddComponent<engine::Camera>();

        auto* hud = GameObject::Create("HUD");
        bars = GameObject::Create("MonsterBars", hud)->AddComponent<HealthBarManager>();
        // The id leaves out the "templates/" prefix and the extension: "templates/ui/bar.json" is
        // referred to as "ui/bar".
        bars->healthBar.id = "ui/bar";
        bars->healthBarTransform = bars->gameObject();
        numbers = GameObject::Create("Numbers", hud)->AddComponent<TextDamageManager>();
        numbers->textDamageObject.id = "ui/number";
        numbers->textDamageTransform = numbers->gameObject();
        Frame();  // the pools fill on their first frame
    }
    // Clears the global pointer while the database it points to still exists.
    void TearDown() override { ContentDatabase::SetCurrent(nullptr); }

    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.Frame(FRAME);
    }
    // Maximum health stays at 100 whatever health is passed, so the second argument reads as a
    // percentage: 30 gives a fill of 0.3.
    Character* Spawn(Vec3 at, int health = 100) {
        auto* go = GameObject::Create("Monster");
        go->transform().SetPosition(at);
        auto* c = go->AddComponent<Character>();
        c->characterStats.MaxHealth = 100;
        c->characterStats.Health = health;
        return c;
    }
    // Gives the expected canvas position of a world point. Tests pass the point with the height
    // correction already added.
    Vec2 Projected(Vec3 world) const {
        Vec3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A hit as the character side handles it: add to a shown number, else ask for a new one.
    void Hit(Character* c, int dam) {
        // The cast is needed because the character's field is not typed as TextDamageUI. A number
        // that has hidden itself or now serves another character fails IsShowingFor, so the hit
        // takes the other branch and replaces the reference.
        if (auto* n = dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get());
            n && n->IsShowingFor(c)) {
            n->ExtraDamage(dam);
        } else {
            c->characterTextDamage = numbers->GetTextBar(c, dam);
        }
    }
    static std::string TextOf(const TextDamageUI* n) { return n->damageText->text; }
};

// Bars are lent in pool order, so the first ten requests return entries 0 to 9 and the eleventh
// appends entry 10. No frame runs while they are being lent, so none can hide and become free in
// between.
TEST_F(FloatingTest, BarPoolReusesHiddenBarsAndGrowsByOneOnlyWhenAllAreShown) {
    ASSERT_EQ(bars->healthBarPool.size(), 10u);
    std::vector<CharacterHealthBar*> lent;
    for (int i = 0; i < 10; ++i) lent.push_back(bars->GetHealthBar(Spawn({float(i), 0, 0})));
    EXPECT_EQ(bars->healthBarPool.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lent[i], bars->healthBarPool[i].Get());

    Character* eleventh = Spawn({0, 0, 0});
    CharacterHealthBar* extra = bars->GetHealthBar(eleventh);
    ASSERT_EQ(bars->healthBarPool.size(), 11u);
    EXPECT_EQ(extra, bars->healthBarPool[10].Get());
    EXPECT_TRUE(extra->IsLentTo(eleventh));

    // The owner of bar 3 dies: its bar hides itself at the next step and is the next one lent.
    lent[3]->character->characterStats.Health = 0;
    // The bar notices the death only when a frame runs. Once hidden it has also dropped its
    // character, and index 3 is then the only free entry among eleven.
    Frame();
    EXPECT_FALSE(lent[3]->IsShown());
    EXPECT_FALSE(lent[3]->character);
    CharacterHealthBar* again = bars->GetHealthBar(Spawn({1, 1, 0}));
    EXPECT_EQ(again, lent[3]);
    EXPECT_EQ(bars->healthBarPool.size(), 11u);
}

// The bar must be placed as soon as it is lent, without a frame: an owner at height 1 plus the
// correction of 1 gives 2. After the move to height 0, one frame brings the bar to height 1 and
// sets the fill to 30/100.
TEST_F(FloatingTest, BarFillsFromHealthAndFollowsItsCharacterThroughTheCamera) {
    Character* c = Spawn({2, 1, 0}, 30);
    CharacterHealthBar* bar = bars->GetHealthBar(c);
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->gameObject()->AddComponent<engine::Image>();
    bar->characterHealthBar = fill;
    EXPECT_TRUE(bar->healthBarObject->activeSelf());
    Vec2 placed = Quarlow::UI::CanvasPointOf(bar->gameObject());
    EXPECT_FLOAT_EQ(placed.x, Projected({2, 2, 0}).x);
    EXPECT_FLOAT_EQ(placed.y, Projected({2, 2, 0}).y);

    c->transform().SetPosition({-3, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    placed = Quarlow::UI::CanvasPointOf(bar->gameObject());
    EXPECT_FLOAT_EQ(placed.x, Projected({-3, 1, 0}).x);
    EXPECT_FLOAT_EQ(placed.y, Projected({-3, 1, 0}).y);
}

// Frames that are never shown (a sim, a sweep) leave bars where they are: the bar still fills and
// still goes back to its pool with its owner, it only stops moving across the canvas.
TEST_F(FloatingTest, UnfollowingBarsStayPutButStillFillAndHide) {
    Character* c = Spawn({2, 1, 0}, 30);
    CharacterHealthBar* bar = bars->GetHealthBar(c);
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->gameObject()->AddComponent<engine::Image>();
    bar->characterHealthBar = fill;
    const Vec2 before = Quarlow::UI::CanvasPointOf(bar->gameObject());
    // This guard stays alive to the end of the test, so both frames below run as unshown ones. The
    // position was read before it, as the value the bar has to keep.
    FrameDisplay::Hidden off;
    c->transform().SetPosition({-3, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.3f);
    const Vec2 placed = Quarlow::UI::CanvasPointOf(bar->gameObject());
    EXPECT_FLOAT_EQ(placed.x, before.x);
    EXPECT_FLOAT_EQ(placed.y, before.y);
    c->characterStats.Health = 0;
    Frame();
    EXPECT_FALSE(bar->IsShown());
}

TEST_F(FloatingTest, ABarRidesAboveItsOwnersBodyWhenTheBodyIsTallerThanTheCorrection) {
    // A boss-sized body, 2.4 tall from its feet: the authored 1 would cross its face.
    Character* boss = Spawn({2, 1, 0});
    // The collider is added before the bar is requested, because the placement is checked right
    // after lending, with no frame in between. Its top is the offset plus half the size: 1.2 + 1.2
    // = 2.4 over the feet. Head room is added on top of that, and the sum is measured from the
    // owner's height of 1.
    auto* body = boss->gameObject()->AddComponent<engine::BoxCollider>();
    body->size = {1.6f, 2.4f};
    body->offset = {0, 1.2f};
    const float above = 2.4f + CharacterHealthBar::HEAD_ROOM;
    Vec2 placed = Quarlow::UI::CanvasPointOf(bars->GetHealthBar(boss)->gameObject());
    EXPECT_FLOAT_EQ(placed.y, Projected({2, 1 + above, 0}).y);
    // A small body keeps the authored correction.
    Character* imp = Spawn({-2, 0, 0});
    // This body ends at 0.2 + 0.2 = 0.4, well under the authored correction of 1, so the bar stays
    // at height 1 and the body has no effect on it.
    auto* small = imp->gameObject()->AddComponent<engine::BoxCollider>();
    small->size = {0.5f, 0.4f};
    small->offset = {0, 0.2f};
    placed = Quarlow::UI::CanvasPointOf(bars->GetHealthBar(imp)->gameObject());
    EXPECT_FLOAT_EQ(placed.y, Projected({-2, 1, 0}).y);
}

// A request without an owner still takes a bar from the pool, and the next frame must give it
// back. The same frame covers an owner destroyed after lending, where the bar has to cope with a
// character that no longer exists.
TEST_F(FloatingTest, BarsOfMissingOrVanishedOwnersHideThemselves) {
    CharacterHealthBar* orphan = bars->GetHealthBar(nullptr);
    ASSERT_NE(orphan, nullptr);
    EXPECT_TRUE(orphan->IsShown());  // lent but not set up
    Character* c = Spawn({0, 0, 0});
    CharacterHealthBar* bar = bars->GetHealthBar(c);
    engine::Destroy(c->gameObject());
    Frame();
    EXPECT_FALSE(orphan->IsShown());
    EXPECT_FALSE(bar->IsShown());
}

// The two managers use the same template, so only pool membership tells their bars apart. A bar
// from the other pool and a null bar must both be ignored. No frame runs between the calls and the
// checks, so the positions read are the ones the calls left.
TEST_F(FloatingTest, PlayerBarsMoveOnlyWhenTheyBelongToThePool) {
    auto* player =
        GameObject::Create("PlayerBars")->AddComponent<Quarlow::UI::PlayerHealthBarManager>();
    player->healthBar.id = "ui/bar";
    Frame();
    ASSERT_EQ(player->healthBarPool.size(), 10u);
    CharacterHealthBar* mine = player->GetHealthBar(Spawn({0, 0, 0}));
    CharacterHealthBar* foreign = bars->GetHealthBar(Spawn({0, 0, 0}));
    Vec2 before = Quarlow::UI::CanvasPointOf(foreign->gameObject());
    player->UpdateHealthBar(mine, {4, 2, 0});
    player->UpdateHealthBar(foreign, {4, 2, 0});
    player->UpdateHealthBar(nullptr, {4, 2, 0});
    EXPECT_FLOAT_EQ(Quarlow::UI::CanvasPointOf(mine->gameObject()).x, Projected({4, 2, 0}).x);
    EXPECT_FLOAT_EQ(Quarlow::UI::CanvasPointOf(foreign->gameObject()).x, before.x);
}

TEST_F(FloatingTest, SubTowerBarsStayWhereTheyArePutAndFillFromTheSubTower) {
    auto* player =
        GameObject::Create("PlayerBars")->AddComponent<Quarlow::UI::PlayerHealthBarManager>();
    player->healthBar.id = "ui/bar";
    auto* sub = GameObject::Create("SubTower")->AddComponent<Quarlow::TowerDefense::SubTower>();
    // The tower has full health when the bar is lent. Dropping it to 20 of 80 afterwards shows
    // that the fill is read again in the frame: 20/80 = 0.25.
    sub->towerStats.MaxHealth = 80;
    sub->towerStats.Health = 80;
    Frame();
    CharacterHealthBar* bar = player->GetHealthBar(sub, {3, 2, 0});
    ASSERT_NE(bar, nullptr);
    auto* fill = bar->gameObject()->AddComponent<engine::Image>();
    bar->characterHealthBar = fill;
    EXPECT_TRUE(bar->isTowerHealth);
    EXPECT_TRUE(bar->IsLentTo(sub));
    EXPECT_TRUE(bar->healthBarObject->activeSelf());
    sub->towerStats.Health = 20;
    // Moving the tower must not drag its bar along, unlike a character's bar. Only an explicit
    // UpdateHealthBar call moves it.
    sub->transform().SetPosition({-4, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    Vec2 at = Quarlow::UI::CanvasPointOf(bar->gameObject());
    EXPECT_FLOAT_EQ(at.x, Projected({3, 2, 0}).x);  // no correction, no following
    EXPECT_FLOAT_EQ(at.y, Projected({3, 2, 0}).y);
    player->UpdateHealthBar(bar, {1, 1, 0});
    EXPECT_FLOAT_EQ(Quarlow::UI::CanvasPointOf(bar->gameObject()).x, Projected({1, 1, 0}).x);

    // Going back to the pool must also clear the tower flag and reference, or the next borrower
    // would start with the old owner's state.
    sub->towerStats.Health = 0;
    Frame();
    EXPECT_FALSE(bar->IsShown());
    EXPECT_FALSE(bar->isTowerHealth);
    EXPECT_FALSE(bar->tower);
}

TEST_F(FloatingTest, HitsWithinTwoSecondsAddUpAndTheNumberHidesTwoSecondsAfterTheLast) {
    Character* c = Spawn({1, 0, 0});
    // The first hit takes pool entry 0, so that entry alone needs a text widget. It has to be
    // attached before the hit that writes to it.
    for (TextDamageUI* n : {numbers->textDamagePool[0].Get()})
        n->damageText = n->gameObject()->AddComponent<engine::Text>();
    // Five hits of 10 add up to 50 in one number, though 1.6 s pass between the first and the
    // last. Each hit therefore restarts the two seconds; the total is not bound to the first hit's
    // time.
    for (int i = 0; i < 5; ++i) {
        Hit(c, 10);
        Frame(20);  // 0.4 s between hits
    }
    auto* n = dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get());
    ASSERT_EQ(n, numbers->textDamagePool[0].Get());
    EXPECT_TRUE(n->IsShown());
    EXPECT_EQ(n->dam, 50);
    EXPECT_EQ(TextOf(n), "50");
    EXPECT_EQ(numbers->textDamagePool.size(), 10u);

    Frame(75);  // 0.4 s after the fifth hit already passed: 1.9 s in all
    EXPECT_TRUE(n->IsShown());
    // Ten more frames make 2.1 s since the last hit, just past the limit. Hiding also resets the
    // text to "0".
    Frame(10);
    EXPECT_FALSE(n->IsShown());
    EXPECT_EQ(TextOf(n), "0");

    Hit(c, 7);  // a later hit starts a fresh number
    EXPECT_EQ(dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get())->dam, 7);
}

// A number is placed 0.5 above the character when a hit lands and does not follow it in between.
// The second hit adds to the same number and moves it to the character's present position, from x
// 1 to x 3.
TEST_F(FloatingTest, NumbersStayOverTheFirstHitUntilTheNextOne) {
    Character* c = Spawn({1, 0, 0});
    Hit(c, 5);
    auto* n = dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get());
    Vec2 first = Quarlow::UI::CanvasPointOf(n->gameObject());
    EXPECT_FLOAT_EQ(first.y, Projected({1, 0.5f, 0}).y);
    c->transform().SetPosition({3, 0, 0});
    Frame();
    EXPECT_FLOAT_EQ(Quarlow::UI::CanvasPointOf(n->gameObject()).x, first.x);
    Hit(c, 5);
    EXPECT_FLOAT_EQ(Quarlow::UI::CanvasPointOf(n->gameObject()).x, Projected({3, 0.5f, 0}).x);
}

TEST_F(FloatingTest, MissingOrInactiveCharactersGetNoNumber) {
    // The manager returns a pool entry even without a character, so callers get a pointer they can
    // use, but the entry stays hidden.
    TextDamageUI* none = numbers->GetTextBar(nullptr, 10);
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->IsShown());

    Character* c = Spawn({0, 0, 0});
    c->gameObject()->SetActive(false);
    Hit(c, 10);
    EXPECT_FALSE(dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get())->IsShown());

    c->gameObject()->SetActive(true);
    // The earlier number was never shown, so this hit asks the manager again instead of adding to
    // it.
    Hit(c, 10);
    auto* n = dynamic_cast<TextDamageUI*>(c->characterTextDamage.Get());
    ASSERT_TRUE(n->IsShown());
    c->gameObject()->SetActive(false);
    // The amount is still added, 10 + 4 = 14, but the number hides because its character is
    // inactive.
    n->ExtraDamage(4);  // the character left between hits
    EXPECT_FALSE(n->IsShown());
    EXPECT_EQ(n->dam, 14);
}

// Eleven characters are hit with no frame between, so ten numbers are on show when the eleventh is
// requested and the pool grows by one. After 110 frames, or 2.2 s, they have hidden and a further
// hit reuses an entry.
TEST_F(FloatingTest, NumberPoolGrowsOnlyWhenEveryNumberIsShown) {
    std::vector<Character*> hit;
    for (int i = 0; i < 11; ++i) {
        hit.push_back(Spawn({float(i), 0, 0}));
        Hit(hit.back(), 1);
    }
    EXPECT_EQ(numbers->textDamagePool.size(), 11u);
    for (Character* c : hit) EXPECT_TRUE(c->characterTextDamage->IsShowingFor(c));
    Frame(110);  // all hidden after 2 s
    Hit(Spawn({0, 0, 0}), 1);
    EXPECT_EQ(numbers->textDamagePool.size(), 11u);
}

}  // namespace
