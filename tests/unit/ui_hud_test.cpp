/*
 * Tests the in-match HUD: speed switch, wave text, countdown, monster and boss banners, wave bar,
 * skill button and the tower's health and experience bars. The base fixture supplies game data
 * with its tuning, and derived fixtures add a monster banner or a tower with a hero. Tests build a
 * widget by hand, drive it with an event, a button press or a direct call, then step fixed frames
 * and read its texts, fills and active flags. Time checks stop just before and just after a limit,
 * so they do not depend on the exact frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/HeroData.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "core/Events.h"
#include "core/FrameDisplay.h"
#include "core/GameData.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/ActiveSkillButton.h"
#include "ui/BaseExpBar.h"
#include "ui/BaseHealthBar.h"
#include "ui/BossEncounterUI.h"
#include "ui/CooldownMonsterTimerUI.h"
#include "ui/IngameUIManager.h"
#include "ui/NewMonsterEncounterUI.h"
#include "ui/SelectedSkillsUI.h"
#include "ui/WaveBarUI.h"

using engine::GameObject;
using namespace Quarlow::TowerDefense;
using namespace Quarlow::UI;

namespace {

constexpr float FRAME = 1.0f / 50;

struct HudTest : ::testing::Test {
    engine::World world;
    InGameData tuning;
    GameData* data = nullptr;

    // The object stays inactive until its tuning pointer is set, so the component never becomes
    // active without it. The tuning is a fixture member and remains owned by the test.
    void SetUp() override {
        tuning.TOWER_STARTING_EXP_REQUIRED = 100;
        auto* go = GameObject::Create("GameData");
        go->SetActive(false);
        data = go->AddComponent<GameData>();
        data->IngameData = &tuning;
        go->SetActive(true);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(FRAME);
    }
    // Rounds to the nearest frame count. Without the added half, a quotient that falls just below
    // a whole number, as 94.999 for 1.9 s might, would lose a frame.
    void Seconds(float s) { Frames(static_cast<int>(s / FRAME + 0.5f)); }
    // Creates an object with one component of the given type, under a parent if there is one. The
    // world owns the result.
    template <class W>
    W* Widget(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<W>();
    }
};

TEST_F(HudTest, SpeedSwitchTogglesTheGameSpeedAndEveryMatchStartsAtX1) {
    data->SetGameSpeed(GameSpeed::x2);  // left over from the last match
    auto* hud = GameObject::Create("HUD");
    // The HUD is switched on only after its text and button are assigned, and the match speed is
    // expected to be reset by that activation, with no frame run.
    hud->SetActive(false);
    auto* ui = hud->AddComponent<IngameUIManager>();
    ui->doubleSpeedText = Widget<engine::Text>("SpeedText", hud);
    auto* button = Widget<engine::Button>("SpeedButton", hud);
    ui->speedButton = button;
    hud->SetActive(true);
    EXPECT_EQ(data->CurrentGameSpeed, GameSpeed::x1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(ui->doubleSpeedText->text, "1x");

    // The switch has two states: a second press goes back to x1. The game data, the engine's time
    // scale and the label must agree after each press.
    ASSERT_TRUE(engine::UiQuery::PressButton("SpeedButton"));
    EXPECT_EQ(data->CurrentGameSpeed, GameSpeed::x2);
    EXPECT_EQ(engine::Time::timeScale(), 2);
    EXPECT_EQ(ui->doubleSpeedText->text, "2x");
    ASSERT_TRUE(engine::UiQuery::PressButton("SpeedButton"));
    EXPECT_EQ(data->CurrentGameSpeed, GameSpeed::x1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(ui->doubleSpeedText->text, "1x");
}

// The text changes during the trigger itself, so no frame is needed. A disabled component no
// longer reacts to the event and keeps the last text, "3/12".
TEST_F(HudTest, WaveTextFollowsItsEventWhileEnabled) {
    auto* ui = Widget<IngameUIManager>("HUD");
    ui->waveText = Widget<engine::Text>("WaveText", ui->gameObject());
    WaveUpdateUIEvent::Trigger(3, 12);
    EXPECT_EQ(ui->waveText->text, "3/12");
    ui->SetEnabled(false);
    WaveUpdateUIEvent::Trigger(4, 12);
    EXPECT_EQ(ui->waveText->text, "3/12");
}

TEST_F(HudTest, CountdownShowsFiveToOneThenHidesAndCountsOnlyOnce) {
    auto* obj = GameObject::Create("Countdown");
    obj->SetActive(false);
    auto* countdown = obj->AddComponent<CooldownMonsterTimerUI>();
    auto* text = Widget<engine::Text>("Text", obj);
    countdown->timerText = text;
    // The component has its text but its object is inactive, so these frames must not use up any
    // of the countdown.
    Frames(10);
    EXPECT_FALSE(countdown->startTimer);  // waits until it is shown

    obj->SetActive(true);
    std::vector<std::string> shown;
    int frames = 0;
    // The frame limit keeps a countdown that never hides from hanging the test.
    while (obj->activeSelf() && frames < 1000) {
        Frames(1);
        ++frames;
        // Records a text only when it differs from the last one, which turns many frames into the
        // sequence of numbers seen.
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    // Five numbers take 4 s, not 5: the first one is up at once and the object hides as soon as
    // "1" is reached. The tolerance allows for one frame more or less.
    EXPECT_NEAR(frames * FRAME, 4.0f, FRAME * 1.5f);

    // Showing it again must not restart the count. After 2 s it is still active and still reads
    // "1", where a second countdown would have changed the text.
    obj->SetActive(true);
    Frames(100);
    EXPECT_TRUE(obj->activeSelf());
    EXPECT_EQ(text->text, "1");
}

// The event fills in the name and icon and shows the panel at once. Three seconds at time scale 0
// do not count; afterwards 1.9 s are still within the two seconds and 2.1 s are past them.
TEST_F(HudTest, BossBannerShowsTheBossForTwoSecondsOfGameTime) {
    auto* banner = Widget<BossEncounterUI>("BossBanner");
    auto* panel = GameObject::Create("Panel", banner->gameObject());
    panel->SetActive(false);
    banner->bossUIObject = panel;
    banner->monsterName = Widget<engine::Text>("Name", banner->gameObject());
    banner->monsterIcon = Widget<engine::Image>("Icon", banner->gameObject());
    MonsterData boss;
    boss.MonsterName = "Orc King";
    boss.MonsterIcon = "boss_orc_icon";

    BossEncounterUIEvent::Trigger(&boss);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(banner->monsterName->text, "Orc King");
    EXPECT_EQ(banner->monsterIcon->sprite, "boss_orc_icon");
    engine::Time::SetTimeScale(0);  // a popup holds the banner
    Seconds(3);
    EXPECT_TRUE(panel->activeSelf());
    engine::Time::SetTimeScale(1);
    Seconds(1.9f);
    EXPECT_TRUE(panel->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
}

// Adds a banner whose panel starts hidden at x 500, so that a slide to its resting place can be
// measured. The three monsters are fixture members because the banner's queue holds pointers to
// them.
struct NewMonsterBanner : HudTest {
    NewMonsterEncounterUI* banner = nullptr;
    GameObject* panel = nullptr;
    engine::RectTransform* rect = nullptr;
    MonsterData goblin, bat, orc;

    void SetUp() override {
        // The base setup runs first, as it creates the game data.
        HudTest::SetUp();
        banner = Widget<NewMonsterEncounterUI>("NewMonsterBanner");
        panel = GameObject::Create("Panel", banner->gameObject());
        rect = panel->AddComponent<engine::RectTransform>();
        rect->anchoredPosition = {500, 0};
        panel->SetActive(false);
        banner->newMonsterUIObject = panel;
        banner->monsterName = Widget<engine::Text>("Name", banner->gameObject());
        goblin.MonsterName = "Goblin";
        bat.MonsterName = "Bat";
        orc.MonsterName = "Orc";
    }
};

TEST_F(NewMonsterBanner, SlidesInHoldsAndSlidesOut) {
    NewMonsterUIEvent::Trigger(&goblin);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(banner->monsterName->text, "Goblin");
    // The slide in takes half a second at most, and the panel then stays in place for the 2 s
    // after it. A further 0.6 s covers the slide out, 3.1 s in all.
    Seconds(0.5f);
    EXPECT_NEAR(rect->anchoredPosition.x, NewMonsterEncounterUI::SLIDE_IN_X, 0.01f);
    Seconds(2);
    EXPECT_NEAR(rect->anchoredPosition.x, NewMonsterEncounterUI::SLIDE_IN_X, 0.01f);
    EXPECT_TRUE(panel->activeSelf());
    Seconds(0.6f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(banner->isShowing);
    // The monster on show stays in the queue until its display ends, so an empty list means it has
    // been removed.
    EXPECT_TRUE(banner->monsterDatas.empty());
}

// The goblin on show is still first in the list, so meeting it again adds nothing, and neither
// does the second bat. When the display ends the goblin is removed but the bat is not shown by
// itself; it stays queued until another event arrives.
TEST_F(NewMonsterBanner, KindsMetDuringADisplayQueueOnceAndWaitForTheNextEvent) {
    NewMonsterUIEvent::Trigger(&goblin);
    Seconds(1);
    NewMonsterUIEvent::Trigger(&bat);
    NewMonsterUIEvent::Trigger(&bat);
    NewMonsterUIEvent::Trigger(&goblin);
    EXPECT_EQ(banner->monsterDatas, (std::vector<const MonsterData*>{&goblin, &bat}));
    EXPECT_EQ(banner->monsterName->text, "Goblin");
    // 3.5 s after the first event the display is over, and nothing has replaced it.
    Seconds(2.5f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(banner->monsterDatas, (std::vector<const MonsterData*>{&bat}));

    // The waiting bat is shown at the next new kind, which itself waits behind it.
    NewMonsterUIEvent::Trigger(&orc);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(banner->monsterName->text, "Bat");
    EXPECT_EQ(banner->monsterDatas, (std::vector<const MonsterData*>{&bat, &orc}));
}

TEST_F(NewMonsterBanner, TakesTurnsWithTheBossBanner) {
    auto* boss = Widget<BossEncounterUI>("BossBanner");
    auto* bossPanel = GameObject::Create("Panel", boss->gameObject());
    bossPanel->SetActive(false);
    boss->bossUIObject = bossPanel;
    boss->monsterName = Widget<engine::Text>("Name", boss->gameObject());
    MonsterData warlord;
    warlord.MonsterName = "Warlord";

    // The boss is a new kind too: both events come at its arrival, the new kind's first.
    NewMonsterUIEvent::Trigger(&warlord);
    // The boss event comes while the other banner is showing, so its panel must stay hidden. That
    // banner is still up at 2.9 s and gone at 3.1 s, and the boss then appears without a further
    // event.
    BossEncounterUIEvent::Trigger(&warlord);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(bossPanel->activeSelf());
    Seconds(2.9f);
    EXPECT_FALSE(bossPanel->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(bossPanel->activeSelf());
    EXPECT_EQ(boss->monsterName->text, "Warlord");

    // A kind met while the boss is on show waits for the boss banner to go, then slides in.
    NewMonsterUIEvent::Trigger(&bat);
    EXPECT_FALSE(panel->activeSelf());
    // The boss panel opened up to 0.2 s before this wait began, so 1.7 s more keeps it within its
    // two seconds. The next 0.3 s takes it to the end, and the bat slides in without another
    // event.
    Seconds(1.7f);
    EXPECT_FALSE(panel->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(bossPanel->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(banner->monsterName->text, "Bat");
}

// A waiting boss keeps looking for the banner it waits for: one that goes away while on show no
// longer holds it back.
TEST_F(NewMonsterBanner, AWaitingBossShowsOnceTheBannerGoesAway) {
    // Each case takes the showing banner away in a different manner. The cases share one world, so
    // each builds its own pair of banners and removes them at the end.
    struct Case {
        const char* what;
        std::function<void(NewMonsterEncounterUI&)> away;
    };
    const Case cases[] = {
        {"switched off", [](NewMonsterEncounterUI& b) { b.gameObject()->SetActive(false); }},
        {"disabled", [](NewMonsterEncounterUI& b) { b.SetEnabled(false); }},
        {"destroyed", [](NewMonsterEncounterUI& b) { engine::Destroy(b.gameObject()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* boss = Widget<BossEncounterUI>("BossBanner");
        auto* bossPanel = GameObject::Create("Panel", boss->gameObject());
        bossPanel->SetActive(false);
        boss->bossUIObject = bossPanel;
        auto* shown = Widget<NewMonsterEncounterUI>("Banner");
        auto* shownPanel = GameObject::Create("Panel", shown->gameObject());
        // The panel gets a RectTransform because the banner slides it by its anchored position.
        shownPanel->AddComponent<engine::RectTransform>();
        shown->newMonsterUIObject = shownPanel;
        // The fixture's banner steps aside so that this one is the banner there is.
        banner->SetEnabled(false);
        NewMonsterUIEvent::Trigger(&goblin);
        ASSERT_TRUE(shown->isShowing);
        BossEncounterUIEvent::Trigger(&orc);
        // A few frames show that the boss really is waiting before the banner is taken away.
        Frames(3);
        EXPECT_FALSE(bossPanel->activeSelf());

        // In the last case the banner is destroyed, so a raw pointer would dangle during the
        // cleanup. The weak reference yields null then, and the banner is destroyed only if it
        // still exists.
        engine::WeakRef<NewMonsterEncounterUI> kept(shown);
        c.away(*shown);
        // One frame is enough: the waiting boss checks again each frame instead of counting down
        // the three seconds of the display.
        Frames(1);
        EXPECT_TRUE(bossPanel->activeSelf());
        engine::Destroy(boss->gameObject());
        if (NewMonsterEncounterUI* left = kept.Get()) engine::Destroy(left->gameObject());
        banner->SetEnabled(true);
        // Lets the destroyed objects leave before the next case creates new ones with the same
        // names.
        Frames(1);
    }
}

TEST_F(HudTest, WaveBarFillsTowardTheBossAndPulsesItsIconOnce) {
    auto* bar = Widget<WaveBarUI>("WaveBar");
    bar->timerBar = Widget<engine::Image>("Fill", bar->gameObject());
    auto* icon = GameObject::Create("BossIcon", bar->gameObject());
    bar->bossIcon = icon;

    // 30 of 120 fills a quarter and leaves the icon at rest.
    bar->UpdateTimer(30, 120);
    EXPECT_FLOAT_EQ(bar->timerBar->fillAmount, 0.25f);
    EXPECT_FALSE(engine::Tweens::IsTweening(icon));
    // Reaching the full time starts the pulse, which peaks at 1.5 times the size after 0.5 s and
    // is back at 1 by 1.1 s. The flag stops it from starting again.
    bar->UpdateTimer(120, 120);
    EXPECT_TRUE(bar->isPlayAnim);
    Seconds(0.5f);
    EXPECT_NEAR(icon->transform().localScale().x, 1.5f, 0.01f);
    Seconds(0.6f);
    EXPECT_NEAR(icon->transform().localScale().x, 1.0f, 0.01f);
    // 200 of 120 would be a fill above 1, so it is limited to 1. A call past the end also must not
    // start a second pulse.
    bar->UpdateTimer(200, 120);
    EXPECT_FALSE(engine::Tweens::IsTweening(icon));
    EXPECT_FLOAT_EQ(bar->timerBar->fillAmount, 1.0f);

    bar->DisableBar();
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(HudTest, WaveBarIsEmptyBeforeTheFirstWave) {
    // The bar's authored fill is whole; the spawner reports only once the waves start.
    auto* bar = Widget<WaveBarUI>("WaveBar");
    bar->timerBar = Widget<engine::Image>("Fill", bar->gameObject());
    ASSERT_FLOAT_EQ(bar->timerBar->fillAmount, 1);
    // The bar empties itself on its first frame, before any update has come. The later frame after
    // UpdateTimer checks that this happens once and does not wipe out the reported 60/120.
    Frames(1);
    EXPECT_FLOAT_EQ(bar->timerBar->fillAmount, 0);
    bar->UpdateTimer(60, 120);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->timerBar->fillAmount, 0.5f);
}

// Adds a tower with a hero and the button for its skill. The skill and hero data are fixture
// members, which the tower and the button refer to by pointer.
struct TowerHud : HudTest {
    SkillData heroSkill, passive;
    HeroData hero;
    Tower* tower = nullptr;
    ActiveSkillButton* button = nullptr;

    void SetUp() override {
        HudTest::SetUp();
        passive.SkillType = SkillType::Passive;
        heroSkill.SkillType = SkillType::Active;
        heroSkill.SkillCooldown = 3;
        heroSkill.SkillIcon = "hero_rage";
        heroSkill.IsUsingModifyStatsSkill = true;
        // The boost adds 5 attack for 1 s, while the cooldown is 3 s. With a base attack of 10,
        // the tests can tell from 15 or 10 whether the skill took effect.
        SkillModifyStatsData boost;
        boost.ModifyStats = CharacterStats::Attack;
        boost.Amount = 5;
        boost.Duration = 1;
        heroSkill.SkillModifyStatsDatas = {boost};
        // The passive skill comes first, so the button has to look for the active one and cannot
        // just take the first entry.
        hero.HeroSkills = {&passive, &heroSkill};
        hero.HeroStats.MaxHealth = 200;
        hero.HeroStats.Attack = 10;

        auto* buttonObj = GameObject::Create("ActiveSkillButton");
        buttonObj->AddComponent<engine::Button>();
        button = buttonObj->AddComponent<ActiveSkillButton>();
        button->iconSkill = Widget<engine::Image>("Icon", buttonObj);
        button->skillCooldown = Widget<engine::Image>("Cooldown", buttonObj);
        button->activeColor = {1, 1, 1, 1};
        button->inactiveColor = {0.3f, 0.3f, 0.3f, 1};

        tower = GameObject::Create("Tower")->AddComponent<Tower>();
        tower->towerData = &hero;
        tower->skillButton = button;
        // Tower and button refer to each other, and both links are set before the frame in which
        // the tower starts.
        button->tower = tower;
        Frames(1);  // the tower starts and sets the button up
    }
};

TEST_F(TowerHud, SkillButtonIsReadyAtStartAndAgainExactlyOneCooldownAfterUse) {
    EXPECT_TRUE(button->canUseSkill);
    EXPECT_EQ(button->skill, &heroSkill);
    EXPECT_EQ(button->iconSkill->sprite, "hero_rage");
    EXPECT_EQ(button->iconSkill->color, button->activeColor);
    EXPECT_FLOAT_EQ(button->skillCooldown->fillAmount, 1);

    // A press applies the boost at once, from 10 to 15 attack, and dims the icon.
    ASSERT_TRUE(engine::UiQuery::PressButton("ActiveSkillButton"));
    EXPECT_EQ(tower->TowerStats().Attack, 15);
    EXPECT_FALSE(button->canUseSkill);
    EXPECT_EQ(button->iconSkill->color, button->inactiveColor);

    // Halfway through the 3 s cooldown the fill is at 0.5. The boost ran out after 1 s, so an
    // attack of 10 after the second press proves that the press did nothing.
    Seconds(1.5f);
    EXPECT_NEAR(button->skillCooldown->fillAmount, 0.5f, 0.02f);
    engine::UiQuery::PressButton("ActiveSkillButton");  // still cooling down
    EXPECT_EQ(tower->TowerStats().Attack, 10);          // the first boost ended, no second one
    // This reaches 2.9 s, just short of the cooldown, and the next wait takes it to 3.1 s.
    Seconds(1.4f);
    EXPECT_FALSE(button->canUseSkill);
    Seconds(0.2f);
    EXPECT_TRUE(button->canUseSkill);
    EXPECT_EQ(button->iconSkill->color, button->activeColor);
    ASSERT_TRUE(engine::UiQuery::PressButton("ActiveSkillButton"));
    EXPECT_EQ(tower->TowerStats().Attack, 15);
}

// At double speed 80 frames cover the 3 s cooldown, though only 1.6 s of frame time has passed.
// With the scale at 0, ten seconds of frames must not advance it at all.
TEST_F(TowerHud, CooldownRunsOnGameTime) {
    button->UseActiveSkill();
    data->SetGameSpeed(GameSpeed::x2);
    for (int i = 0; i < 80; ++i) world.Frame(FRAME);  // 1.6 s real, 3.2 s of game time
    EXPECT_TRUE(button->canUseSkill);
    button->UseActiveSkill();
    engine::Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_FALSE(button->canUseSkill);
}

TEST_F(TowerHud, TowerBarsShowHealthLevelAndExp) {
    auto* health = Widget<BaseHealthBar>("TowerHealth");
    health->baseTower = tower;
    health->healthBarImage = Widget<engine::Image>("Fill", health->gameObject());
    health->healthText = Widget<engine::Text>("Text", health->gameObject());
    auto* exp = Widget<BaseExpBar>("TowerExp");
    exp->baseTower = tower;
    exp->expBar = Widget<engine::Image>("Fill", exp->gameObject());
    exp->levelText = Widget<engine::Text>("Level", exp->gameObject());
    // Levels count from 0 inside the tower and from 1 on screen, so level 0 reads "1" and level 2
    // reads "3". The required experience is looked up with the inner number.
    tower->currentEXP = 25;
    Frames(1);
    EXPECT_FLOAT_EQ(health->healthBarImage->fillAmount, 1);
    EXPECT_EQ(health->healthText->text, "200/200");
    EXPECT_EQ(exp->levelText->text, "1");
    EXPECT_FLOAT_EQ(exp->expBar->fillAmount, 25.0f / CommonFunction::GetRequiredEXP(0));

    // Health follows on the next frame, 150/200 = 0.75, while level and experience change only
    // when their event is triggered. The values are set directly here so that no event is sent
    // along with them.
    tower->Attacked(50);
    tower->currentTowerLevel = 2;
    tower->currentEXP = 50;
    Frames(1);
    EXPECT_FLOAT_EQ(health->healthBarImage->fillAmount, 0.75f);
    EXPECT_EQ(health->healthText->text, "150/200");
    EXPECT_EQ(exp->levelText->text, "1");  // waits for its event
    UpdateEXPUIEvent::Trigger();
    EXPECT_EQ(exp->levelText->text, "3");
    EXPECT_FLOAT_EQ(exp->expBar->fillAmount, 50.0f / CommonFunction::GetRequiredEXP(2));
}

// The health text is rebuilt only when what it shows changed; every such change must show.
TEST_F(TowerHud, TheHealthTextFollowsEveryChange) {
    auto* health = Widget<BaseHealthBar>("TowerHealth");
    health->baseTower = tower;
    health->healthText = Widget<engine::Text>("Text", health->gameObject());
    Frames(1);
    ASSERT_EQ(health->healthText->text, "200/200");

    tower->Attacked(30);
    Frames(1);
    EXPECT_EQ(health->healthText->text, "170/200");

    // Only the maximum is changed in this copy. The expected text reads the current health back
    // from the tower, so the test does not fix how health reacts to a new maximum.
    Stats more = tower->TowerStats();
    more.MaxHealth = 260;
    tower->CopyTowerStats(more);
    Frames(1);
    EXPECT_EQ(health->healthText->text, std::to_string(tower->TowerStats().Health) + "/260");

    // Something else wrote over it: the bar puts its numbers back.
    health->healthText->text = "?";
    Frames(1);
    EXPECT_EQ(health->healthText->text, std::to_string(tower->TowerStats().Health) + "/260");

    // A new text widget gets the numbers at once, though they did not change.
    health->healthText = Widget<engine::Text>("Other", health->gameObject());
    Frames(1);
    EXPECT_EQ(health->healthText->text, std::to_string(tower->TowerStats().Health) + "/260");
}

// The bar has to limit what it displays: 200 - 206 is below zero, yet both the text and the fill
// must read zero.
TEST_F(TowerHud, TheFallenTowersBarReadsZeroNotBelow) {
    auto* health = Widget<BaseHealthBar>("TowerHealth");
    health->baseTower = tower;
    health->healthBarImage = Widget<engine::Image>("Fill", health->gameObject());
    health->healthText = Widget<engine::Text>("Text", health->gameObject());
    tower->Attacked(206);  // more than the 200 it has
    Frames(1);
    EXPECT_EQ(health->healthText->text, "0/200");
    EXPECT_FLOAT_EQ(health->healthBarImage->fillAmount, 0);
}

// Frames that are never shown (a sim, a sweep): the tower's bar, only ever read on screen, leaves
// the frame loop, while the hero button, whose cooldown decides when the skill can be used, keeps
// counting.
TEST_F(TowerHud, UnshownFramesDropTheBarsFrameButNotTheSkillsCooldown) {
    auto* health = Widget<BaseHealthBar>("TowerHealth");
    health->baseTower = tower;
    health->healthText = Widget<engine::Text>("Text", health->gameObject());
    // The guard is created before the first frame that the health bar would take part in, so its
    // text is never written and stays empty.
    const FrameDisplay::Hidden hidden;
    button->UseActiveSkill();
    tower->Attacked(50);
    Frames(1);
    EXPECT_EQ(health->healthText->text, "");
    // Past the 3 s cooldown the button is ready again, while the 50 damage has still not reached
    // the text.
    Seconds(3.1f);
    EXPECT_EQ(health->healthText->text, "");
    EXPECT_TRUE(button->canUseSkill);
}

// Where a picked skill's icon sits in its row is read by the screen alone: while frames are never
// shown the strip's rows stop arranging, and shown they place the icon.
TEST_F(HudTest, UnshownFramesLeaveTheSkillRowsUnarranged) {
    // Builds a fresh strip, runs two frames and returns where the icon ended up. The guard sits in
    // an optional, so one function covers both cases, and it ends with the call so that it cannot
    // affect the next one.
    auto placedAt = [&](bool shown) {
        std::optional<FrameDisplay::Hidden> hidden;
        if (!shown) hidden.emplace();
        GameObject* stripObj = GameObject::Create("SelectedSkills");
        // The strip is activated only once its row is assigned and has a layout, and after the
        // guard is in place.
        stripObj->SetActive(false);
        auto* strip = stripObj->AddComponent<SelectedSkillsUI>();
        auto* row = Widget<engine::RectTransform>("ActiveSkills", stripObj);
        auto* layout = row->gameObject()->AddComponent<engine::LayoutGroup>();
        layout->paddingStart = 40;
        strip->activeSkillsTransform = &row->transform();
        stripObj->SetActive(true);
        auto* icon = Widget<engine::RectTransform>("Icon", row->gameObject());
        // A starting value that the layout would not produce: an arranged first icon sits at the
        // padding of 40, an untouched one stays at -1.
        icon->anchoredPosition = {-1, -1};
        Frames(2);
        return icon->anchoredPosition.x;
    };
    EXPECT_FLOAT_EQ(placedAt(true), 40);
    EXPECT_FLOAT_EQ(placedAt(false), -1);
}

}  // namespace
