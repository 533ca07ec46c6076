// The tutorial on the shipped scenes: the scripted first match and the guided first visit of the
// main menu step by step, the spotlight frames, the flags saved across starts, and a returning
// player who never sees it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "core/Events.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "scenario/GameplayFixture.h"
#include "scenario/ShippedSettings.h"
#include "services/BuildSettings.h"
#include "ui/PopupManager.h"
#include "ui/TutorialItemUI.h"
#include "ui/TutorialManager.h"

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::STATIC_VALUE;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;
using Quarlow::UI::TutorialItemUI;
using Quarlow::UI::TutorialManager;

class TutorialTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // The shipped settings, so that saves are written with the shipped key; start-up's
        // version check goes nowhere: nothing listens on this machine's port 9.
        BuildSettings settings = ShippedBuildSettings();
        settings.WEB_HOMEPAGE_ADDRESS = "http://127.0.0.1:9/";
        settings.StartupServiceTimeoutSeconds = 1;
        settings_.emplace(settings);
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    }
    void TearDown() override {
        GameplayFixture::TearDown();
        settings_.reset();
    }
    // The player starts the game again on the same data directory.
    void Restart() {
        session().Quit();
        backend_.reset();
        session_.reset();
        session_ = std::make_unique<brindle_app::GameSession>(
            brindle_app::SessionOptions{7, saveDir_.string()});
        backend_ = std::make_unique<engine::HeadlessBackend>(world(), FRAME_TIME);
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    }
    const std::string& Active() const { return world().scenes().activeSceneName(); }
    static PlayerResources& Player() { return *PlayerResources::Instance; }

    // The object at a path of names from a root object of the scene, one level a name.
    engine::GameObject* Find(const std::string& path) const {
        std::size_t to = std::min(path.find('/'), path.size());
        engine::GameObject* at = world().activeScene().Find(path.substr(0, to));
        while (at && to < path.size()) {
            const std::size_t from = to + 1;
            to = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, to - from);
            engine::GameObject* next = nullptr;
            for (int i = 0; i < at->transform().childCount() && !next; ++i)
                if (at->transform().GetChild(i)->gameObject()->name() == name)
                    next = at->transform().GetChild(i)->gameObject();
            at = next;
        }
        return at;
    }
    bool Shown(const std::string& hint) const {
        engine::GameObject* o = Find("Tutorial/Hints/" + hint);
        return o && o->activeInHierarchy();
    }
    bool Press(const std::string& path) const {
        engine::GameObject* obj = Find(path);
        auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
        return button && button->Press();
    }
    // The hints on show, in the template's order, as one line.
    std::string ShownHints() const {
        std::string shown;
        engine::GameObject* hints = Find("Tutorial/Hints");
        if (!hints || !hints->activeInHierarchy()) return "<none>";
        for (int i = 0; i < hints->transform().childCount(); ++i) {
            engine::GameObject* h = hints->transform().GetChild(i)->gameObject();
            if (h->activeSelf()) shown += (shown.empty() ? "" : " ") + h->name();
        }
        return shown;
    }
    static int Step() { return TutorialManager::Instance->currentTutorialStep; }

    std::optional<BuildSettings::ScopedOverride> settings_;
};

TEST_F(TutorialTest, TheFirstMatchTeachesStepByStepWithTheGamePausedUntilContinue) {
    ASSERT_EQ(session().StartGame(), "");
    ASSERT_EQ(Active(), STATIC_VALUE::TUTORIAL_SCENE);
    RunFrames(2);
    ASSERT_TRUE(TutorialManager::Instance);
    EXPECT_EQ(Step(), 1);
    EXPECT_EQ(ShownHints(), "HowToPlay");
    EXPECT_FALSE(Find("HUD/ActiveSkillButton")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const double gameTime = engine::Time::time();
    RunFor(3);
    EXPECT_EQ(engine::Time::time(), gameTime) << "the match moved before the player went on";

    ASSERT_TRUE(Press("Tutorial/Hints/HowToPlay/Box/Button"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "ClickActive");
    EXPECT_TRUE(Find("HUD/ActiveSkillButton")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);

    ASSERT_TRUE(Press("Tutorial/Hints/ClickActive/Box/Button"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "");
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(Step(), 2);

    // The boss's arrival moves the hints on; its notice puts itself away after 5 s.
    BossEncounterUIEvent::Trigger(nullptr);
    RunFrames(1);
    EXPECT_EQ(Step(), 3);
    EXPECT_EQ(ShownHints(), "KillBoss");
    RunFor(4.5f);
    EXPECT_TRUE(Shown("KillBoss"));
    RunFor(1);
    EXPECT_EQ(ShownHints(), "");

    // Winning advances once more, to the victory hint over the popup.
    PopupManager::Instance->OpenPopupEnum(PopupType::Victory, true);
    RunFrames(1);
    EXPECT_EQ(Step(), 4);
    EXPECT_EQ(ShownHints(), "Victory");
    ASSERT_TRUE(Press("Tutorial/Hints/Victory/Box/Button"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "");
    // Steps past the table change nothing.
    TutorialManager::Instance->NextTutorialStep();
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "");
    EXPECT_TRUE(Player().IsNewGame) << "the match alone does not end the tutorial";
}

TEST_F(TutorialTest, TheSpotlightShrinksOntoItsTargetOnRealTimeWhilePaused) {
    ASSERT_EQ(session().StartGame(), "");
    RunFrames(2);
    ASSERT_TRUE(Press("Tutorial/Hints/HowToPlay/Box/Button"));
    RunFrames(2);
    auto* frame = Find("Tutorial/Hints/ClickActive/Frame")->GetComponent<engine::RectTransform>();
    auto* target = Find("HUD/ActiveSkillButton")->GetComponent<engine::RectTransform>();
    ASSERT_EQ(engine::Time::timeScale(), 0);
    const engine::Vec2 start = frame->sizeDelta;
    SCOPED_TRACE("frame " + std::to_string(start.x) + "x" + std::to_string(start.y) + ", target " +
                 std::to_string(target->size().x));
    EXPECT_GT(start.x, target->size().x + TutorialItemUI::FRAME_MARGIN);
    EXPECT_GT(start.y, target->size().y + TutorialItemUI::FRAME_MARGIN);
    RunFor(TutorialItemUI::FRAME_SECONDS + 0.1f);
    EXPECT_FLOAT_EQ(frame->sizeDelta.x, target->size().x + TutorialItemUI::FRAME_MARGIN);
    EXPECT_FLOAT_EQ(frame->sizeDelta.y, target->size().y + TutorialItemUI::FRAME_MARGIN);
    EXPECT_NEAR(frame->rect().center().x, target->rect().center().x, 0.5f);
    EXPECT_NEAR(frame->rect().center().y, target->rect().center().y, 0.5f);
}

TEST_F(TutorialTest, TheMenuVisitLeadsToPlayThenToUpgradesAndEachFlagIsSaved) {
    ASSERT_EQ(session().StartGame(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(2);
    EXPECT_EQ(ShownHints(), "Welcome");
    ASSERT_TRUE(Press("Tutorial/Hints/Welcome/Box/Button"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "ClickBattle");
    // Pressing the element a hint points at goes on as well as the hint's own button.
    ASSERT_TRUE(Press("Menu/TabBar/BattleTab"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "ClickStage");
    ASSERT_TRUE(Press("Menu/Pages/Battle/Modes/Campaign/PlayButton"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "ClickPlay");
    EXPECT_TRUE(PopupManager::Instance->IsPopupShown(PopupType::SelectCampaign));
    EXPECT_FALSE(Player().IsShowUpgradeTut);
    ASSERT_TRUE(Press("Menu/Popups/Layer/SelectCampaign/Body/Info/PlayButton"));
    EXPECT_TRUE(Player().IsShowUpgradeTut);

    // Next start: still a new player, now shown the upgrades instead of the first steps.
    Restart();
    ASSERT_EQ(session().StartGame(), "");
    EXPECT_EQ(Active(), STATIC_VALUE::TUTORIAL_SCENE);
    EXPECT_TRUE(Player().IsShowUpgradeTut);
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(2);
    EXPECT_EQ(ShownHints(), "ClickUpgrade");
    ASSERT_TRUE(Press("Tutorial/Hints/ClickUpgrade/Box/Button"));
    RunFrames(1);
    EXPECT_FALSE(Player().IsNewGame);

    Restart();
    ASSERT_EQ(session().StartGame(), "");
    EXPECT_EQ(Active(), STATIC_VALUE::MAINMENU_SCENE);
    RunFrames(2);
    EXPECT_FALSE(Player().IsNewGame);
    EXPECT_EQ(Find("Tutorial"), nullptr) << "a returning player sees no tutorial";
}

// The stage hint speaks of the campaign popup's Play: it goes on only through the menu's Play,
// which opens that popup. A button of its own would show the popup's hint over no popup, its
// frame round an empty spot.
TEST_F(TutorialTest, TheStageHintGoesOnOnlyByOpeningTheCampaignPopup) {
    ASSERT_EQ(session().StartGame(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(2);
    ASSERT_TRUE(Press("Tutorial/Hints/Welcome/Box/Button"));
    RunFrames(1);
    ASSERT_TRUE(Press("Menu/TabBar/BattleTab"));
    RunFrames(1);
    ASSERT_EQ(ShownHints(), "ClickStage");
    for (engine::Button* own :
         Find("Tutorial/Hints/ClickStage")->GetComponentsInChildren<engine::Button>()) {
        SCOPED_TRACE(own->gameObject()->name());
        own->Press();
        RunFrames(1);
        EXPECT_EQ(ShownHints(), "ClickStage") << "the hint went on with no popup open";
    }
    ASSERT_TRUE(Press("Menu/Pages/Battle/Modes/Campaign/PlayButton"));
    RunFrames(1);
    EXPECT_EQ(ShownHints(), "ClickPlay");
    EXPECT_TRUE(PopupManager::Instance->IsPopupShown(PopupType::SelectCampaign));
}

// A hint's box leaves the element its frame points at in view, and the hint over the campaign
// popup lies wholly inside it (not across its border), at the screen shapes and interface
// scales the game offers.
TEST_F(TutorialTest, EachMenuHintLeavesWhatItPointsAtInView) {
    struct Shape {
        int width, height, scale;
    };
    const Shape shapes[] = {{1280, 720, 100}, {1920, 1080, 100}, {1024, 768, 100},
                            {1280, 720, 150}, {1920, 1080, 150}, {1024, 768, 150}};
    auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    auto inside = [](const engine::Rect& in, const engine::Rect& out) {
        return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
               in.y + in.height <= out.y + out.height;
    };
    auto rect = [&](const std::string& path) {
        engine::GameObject* o = Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->GetComponent<engine::RectTransform>()->rect() : engine::Rect{};
    };
    ASSERT_EQ(session().StartGame(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(2);
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " at " +
                     std::to_string(shape.scale) + "%");
        world().System<engine::Screen>().SetSize(shape.width, shape.height);
        Player().InterfaceScale = shape.scale;
        PopupManager::Instance->CloseAllPopup();
        RunFrames(2);
        for (const auto& [hint, target] :
             {std::pair<std::string, std::string>{"ClickBattle", "Menu/TabBar/BattleTab"},
              {"ClickStage", "Menu/Pages/Battle/Modes/Campaign/PlayButton"},
              {"ClickUpgrade", "Menu/TabBar/UpgradesTab"}}) {
            const engine::Rect box = rect("Tutorial/Hints/" + hint + "/Box");
            EXPECT_FALSE(overlap(box, rect(target))) << hint;
            // Nor what the player may press next.
            for (const std::string other :
                 {"Menu/Pages/Battle/Modes/Campaign/PlayButton", "Menu/TabBar/BattleTab",
                  "Menu/TabBar/UpgradesTab", "Menu/TabBar/HeroesTab", "Menu/TabBar/ShopTab",
                  "Menu/SettingButton"})
                EXPECT_FALSE(overlap(box, rect(other))) << hint << " over " << other;
        }
        PopupManager::Instance->OpenPopupEnum(PopupType::SelectCampaign, true);
        RunFrames(1);
        const engine::Rect box = rect("Tutorial/Hints/ClickPlay/Box");
        EXPECT_FALSE(overlap(box, rect("Menu/Popups/Layer/SelectCampaign/Body/Info/PlayButton")));
        EXPECT_TRUE(inside(box, rect("Menu/Popups/Layer/SelectCampaign")))
            << "the hint lies across the campaign popup's border";
        for (const std::string part : {"Levels", "Info", "StageImage", "Next", "Close"})
            EXPECT_FALSE(overlap(box, rect("Menu/Popups/Layer/SelectCampaign/Body/" + part)))
                << part;
    }
}

TEST_F(TutorialTest, AReturningPlayerSeesNoTutorialAndKeepsTheSkillButton) {
    ASSERT_EQ(session().MakeGameWideState(), "");
    Player().IsNewGame = false;
    for (const std::string scene : {"MainMenu", "TutorialGameplay"}) {
        world().scenes().LoadScene(scene);
        RunFrames(2);
        EXPECT_EQ(Find("Tutorial"), nullptr) << scene;
        EXPECT_FALSE(TutorialManager::Instance) << scene;
    }
    EXPECT_TRUE(Find("HUD/ActiveSkillButton")->activeSelf());
}

TEST_F(TutorialTest, TheTimerAdvancesOnceAfterAMinuteOfGameTime) {
    // In the menu, where no boss moves the steps on by itself.
    ASSERT_EQ(session().StartGame(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(2);
    TutorialManager& tutorial = *TutorialManager::Instance;
    ASSERT_EQ(engine::Time::timeScale(), 1);
    const int before = Step();
    tutorial.StartIngameTimer();
    RunFor(TutorialManager::INGAME_TIMER_SECONDS - 1);
    EXPECT_EQ(Step(), before);
    RunFor(1.5f);
    EXPECT_EQ(Step(), before + 1);
    EXPECT_EQ(ShownHints(), "ClickBattle");
    RunFor(TutorialManager::INGAME_TIMER_SECONDS + 1);
    EXPECT_EQ(Step(), before + 1);
}

}  // namespace
