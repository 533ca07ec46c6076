// The comfort settings on the shipped scenes: the interface scale (the widgets grow around their
// anchors, presses land where they are drawn, the stepper and its limit), damage numbers off, and
// the tower's shake with reduced motion.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "battle/Character.h"
#include "battle/FightViews.h"
#include "battle/Monster.h"
#include "battle/Tower.h"
#include "core/ComfortSettings.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameSaveData.h"
#include "core/PlayerResources.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/content/LayoutRule.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/LiveLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "progress/FileHandler.h"
#include "progress/SaveGameManager.h"
#include "scenario/GameplayFixture.h"
#include "scenario/ShippedSettings.h"
#include "services/BuildSettings.h"
#include "support/MenuPath.h"
#include "ui/CharacterHealthBar.h"
#include "ui/SettingPopup.h"
#include "ui/TextDamageUI.h"

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::Monster;
using Quarlow::TowerDefense::Tower;
using namespace Quarlow::UI;

class ComfortTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    }
    void StartShippedMatch() {
        StartMatch(GameMode::Campaign, 0, 0);
        RunFrames(1);
    }
    static PlayerResources& Player() { return *PlayerResources::Instance; }
    engine::Screen& Screen() const { return world().System<engine::Screen>(); }
    engine::RectTransform* Widget(const std::string& name) const {
        for (engine::GameObject* o : engine::FocusNavigator::WidgetsInDrawOrder(world()))
            if (o->name() == name) return o->GetComponent<engine::RectTransform>();
        return nullptr;
    }
    engine::Behaviour* PressTarget(engine::Vec2 at) const {
        return engine::PointerInput::Target(engine::FocusNavigator::WidgetsInDrawOrder(world()),
                                            at);
    }
    SettingPopup* Popup() const { return world().FindObjectOfType<SettingPopup>(true); }
    engine::GameObject* InPopup(const std::string& path) const {
        engine::GameObject* at = Popup() ? Popup()->gameObject() : nullptr;
        std::size_t start = 0;
        while (at && start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            engine::GameObject* next = nullptr;
            for (const auto& child : at->children())
                if (child->name() == name) next = child.get();
            at = next;
            start = end + 1;
        }
        return at;
    }
    bool Press(const std::string& path) const {
        engine::GameObject* o = InPopup(path);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        return b && b->Press();
    }
    std::string ScaleText() const {
        engine::GameObject* o = InPopup("ScaleRow/Value");
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    BuildSettings::ScopedOverride settings_{ShippedBuildSettings()};
};

// Screen fractions: where a rectangle shows, whatever the canvas' laid-out size.
engine::Rect OnScreen(const engine::Rect& r, engine::Vec2 layout) {
    return {r.x / layout.x, r.y / layout.y, r.width / layout.x, r.height / layout.y};
}

TEST_F(ComfortTest, TheInterfaceScaleGrowsWidgetsAroundTheirAnchorsAndPressesFollow) {
    StartShippedMatch();
    engine::RectTransform* button = Widget("SettingButton");
    ASSERT_NE(button, nullptr);
    const engine::Canvas* canvas = button->gameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    const engine::Rect before = OnScreen(button->rect(), canvas->layoutResolution());

    Player().InterfaceScale = 125;
    RunFrames(1);
    ASSERT_FLOAT_EQ(Screen().interfaceScale(), 1.25f);
    const engine::Vec2 layout = canvas->layoutResolution();
    EXPECT_FLOAT_EQ(layout.x, 1920 / 1.25f);
    EXPECT_FLOAT_EQ(layout.y, 1080 / 1.25f);
    const engine::Rect after = OnScreen(button->rect(), layout);
    // A quarter larger on the screen, and as far from its corner (top right) by a quarter more.
    EXPECT_NEAR(after.width, before.width * 1.25f, 1e-4f);
    EXPECT_NEAR(after.height, before.height * 1.25f, 1e-4f);
    EXPECT_NEAR(1 - (after.x + after.width), (1 - (before.x + before.width)) * 1.25f, 1e-4f);
    EXPECT_NEAR(1 - (after.y + after.height), (1 - (before.y + before.height)) * 1.25f, 1e-4f);

    // A press on the grown part (outside where the button was drawn at 100 %) reaches it.
    const engine::Vec2 grown{after.x + 0.002f, after.y + 0.002f};
    ASSERT_FALSE(before.Contains(grown));
    engine::Behaviour* target = PressTarget({grown.x * layout.x, grown.y * layout.y});
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject(), button->gameObject());
    engine::PointerInput pointer;
    const auto widgets = engine::FocusNavigator::WidgetsInDrawOrder(world());
    pointer.MouseDown(widgets, {grown.x * layout.x, grown.y * layout.y});
    EXPECT_NE(pointer.MouseUp(widgets, {grown.x * layout.x, grown.y * layout.y}), nullptr);
    RunFrames(1);
    EXPECT_TRUE(Popup()->gameObject()->activeInHierarchy()) << "the settings did not open";

    // Back at 100 % the same spot of the screen is beside the button.
    Player().InterfaceScale = 100;
    RunFrames(1);
    const engine::Vec2 full = canvas->layoutResolution();
    EXPECT_FLOAT_EQ(full.x, 1920);
    engine::Behaviour* beside = PressTarget({grown.x * full.x, grown.y * full.y});
    EXPECT_TRUE(!beside || beside->gameObject() != button->gameObject());
}

TEST_F(ComfortTest, TheStepperWalksTheOfferedScalesHeldToWhatFitsAndTheSaveKeepsIt) {
    StartShippedMatch();
    ASSERT_EQ(session().OpenSaves(), "");
    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    RunFrames(1);
    ASSERT_EQ(ScaleText(), "100%");
    const float limit =
        engine::content::LargestFittingInterfaceScale(db(), {1.25f, 1.5f}, "Gameplay") * 100.0f;
    // The match's screens (the HUD and its popups) take every offered scale.
    EXPECT_EQ(limit, 150.0f);
    struct Step {
        const char* button;
        int wanted;
    };
    const Step steps[] = {{"ScaleRow/ScaleUp", 125},   {"ScaleRow/ScaleUp", 150},
                          {"ScaleRow/ScaleUp", 150},   {"ScaleRow/ScaleDown", 125},
                          {"ScaleRow/ScaleDown", 100}, {"ScaleRow/ScaleDown", 75},
                          {"ScaleRow/ScaleDown", 75}};
    for (const Step& s : steps) {
        ASSERT_TRUE(Press(s.button)) << s.button;
        EXPECT_EQ(Player().InterfaceScale, s.wanted);
        const int shown = std::min(s.wanted, static_cast<int>(limit + 0.5f));
        EXPECT_EQ(ScaleText(), std::to_string(shown) + "%" + (shown < s.wanted ? " max" : ""));
        EXPECT_FLOAT_EQ(Screen().interfaceScale(), shown / 100.0f) << s.wanted;
        RunFrames(1);
        EXPECT_FLOAT_EQ(Screen().interfaceScale(), shown / 100.0f) << s.wanted;
    }
    session().saves()->SaveGame();
    RunFrames(2);
    std::optional<GameSave::GameData> file = session().saves()->fileHandler->Load();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->InterfaceScale, 75);
}

// Off by default, so its slider starts at the other end from the switches that start on.
TEST_F(ComfortTest, TheMotionSwitchTurnsReducedMotionOnAndOffAndTheSaveKeepsIt) {
    StartShippedMatch();
    ASSERT_EQ(session().OpenSaves(), "");
    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    RunFrames(1);
    engine::GameObject* row = InPopup("MotionRow/Slider");
    ASSERT_NE(row, nullptr);
    engine::Slider* slider = row->GetComponent<engine::Slider>();
    EXPECT_EQ(slider->value(), Popup()->disable) << "shown on while the setting is off";
    for (bool reduced : {true, false, true}) {
        slider->SetValue(static_cast<float>(reduced ? Popup()->enable : Popup()->disable));
        EXPECT_EQ(Player().ReduceMotion, reduced);
        EXPECT_EQ(ComfortSettings::Current().shakeStrength(), reduced ? 0.0f : 1.0f);
    }
    session().saves()->SaveGame();
    RunFrames(2);
    std::optional<GameSave::GameData> file = session().saves()->fileHandler->Load();
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->ReduceMotion);
}

// The popup with its new rows fits the screen at every scale the stepper offers.
TEST_F(ComfortTest, TheSettingsPopupFitsTheScreenAtEveryOfferedScale) {
    for (int scale : ComfortSettings::SCALES) {
        std::string found;
        for (const auto& p : engine::content::CheckLayoutsAt(db(), scale / 100.0f))
            if (p.file == "templates/ui/popups/setting.json") found += p.ToString() + "\n";
        EXPECT_EQ(found, "") << scale;
    }
}

// The screens of the match and of the tutorial's match (the HUD, its popups, the tutorial's hints)
// fit at every scale the stepper offers, so the stepper's largest is never held back there.
TEST_F(ComfortTest, TheMatchScreensFitAtEveryOfferedScale) {
    for (const std::string scene : {"Gameplay", "TutorialGameplay"}) {
        for (int scale : ComfortSettings::SCALES) {
            std::string found;
            for (const auto& p : engine::content::CheckLayoutsAt(db(), scale / 100.0f, scene))
                found += p.ToString() + "\n";
            EXPECT_EQ(found, "") << scene << " at " << scale;
        }
        EXPECT_EQ(engine::content::LargestFittingInterfaceScale(db(), {1.25f, 1.5f}, scene), 1.5f)
            << scene;
    }
}

// The menu's screens (the bars, every page, the campaign popup, the notices, the tutorial's hints)
// fit at every scale the stepper offers, so the stepper's largest is never held back there.
TEST_F(ComfortTest, TheMenuFitsAtEveryOfferedScaleAndItsLimitIsTheLargest) {
    for (int scale : ComfortSettings::SCALES) {
        std::string found;
        for (const auto& p : engine::content::CheckLayoutsAt(db(), scale / 100.0f, "MainMenu"))
            found += p.ToString() + "\n";
        EXPECT_EQ(found, "") << scale;
    }
    EXPECT_EQ(engine::content::LargestFittingInterfaceScale(db(), {1.25f, 1.5f}, "MainMenu"), 1.5f);
}

// The pages as the player sees them, with the entries and rows their code builds.
TEST_F(ComfortTest, TheMenuPagesAsShownFitAtEveryOfferedScale) {
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    for (int scale : ComfortSettings::SCALES) {
        Player().InterfaceScale = scale;
        for (const std::string tab : {"UpgradesTab", "HeroesTab", "ShopTab", "BattleTab"}) {
            ASSERT_TRUE(menu_path::Press(world(), "TabBar/" + tab)) << tab;
            RunFrames(2);
            ASSERT_FLOAT_EQ(Screen().interfaceScale(), scale / 100.0f) << tab;
            for (const engine::ScreenSize screen : {engine::ScreenSize{1920, 1080}, {960, 720}}) {
                std::string found;
                for (const auto& p : engine::CheckLiveLayout(world(), screen, tab))
                    found += p.ToString() + "\n";
                EXPECT_EQ(found, "") << tab << " at " << scale << "% on " << screen.width;
            }
        }
    }
}

// The way back down stays in reach: at the largest scale a press on the settings button (beside
// the tabs, which grow with the scale) reaches it, and its stepper climbs to that scale.
TEST_F(ComfortTest, TheMenuStepperReachesTheLargestScale) {
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    // The first visit's welcome hint lies over the menu and would take the pointer.
    if (engine::GameObject* tutorial = world().activeScene().Find("Tutorial"))
        tutorial->SetActive(false);
    Player().InterfaceScale = 150;
    RunFrames(1);
    ASSERT_FLOAT_EQ(Screen().interfaceScale(), 1.5f);
    engine::RectTransform* button = Widget("SettingButton");
    ASSERT_NE(button, nullptr);
    engine::Behaviour* target = PressTarget(button->rect().center());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->gameObject(), button->gameObject());
    Player().InterfaceScale = 100;
    RunFrames(1);
    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    RunFrames(1);
    ASSERT_EQ(ScaleText(), "100%");
    for (const char* wanted : {"125%", "150%", "150%"}) {
        ASSERT_TRUE(Press("ScaleRow/ScaleUp"));
        EXPECT_EQ(ScaleText(), wanted);
        RunFrames(1);
    }
    EXPECT_EQ(Player().InterfaceScale, 150);
    EXPECT_FLOAT_EQ(Screen().interfaceScale(), 1.5f);
}

// At 150 % the shop's rows are longer than the page: the wheel and a drag bring the last row into
// view, and the list is back at its top when the page opens again.
TEST_F(ComfortTest, AtTheLargestScaleTheShopListScrollsToItsLastRow) {
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    Player().InterfaceScale = 150;
    RunFrames(1);
    // The first visit's welcome hint lies over the page and would take the pointer.
    if (engine::GameObject* tutorial = world().activeScene().Find("Tutorial"))
        tutorial->SetActive(false);
    engine::GameObject* rows = menu_path::Find(world(), "Pages/Shop/Panel/Rows");
    ASSERT_NE(rows, nullptr);
    auto row = [&](bool last) {
        const int n = rows->transform().childCount();
        return rows->transform()
            .GetChild(last ? n - 1 : 0)
            ->gameObject()
            ->GetComponent<engine::RectTransform>()
            ->rect();
    };
    for (const bool byWheel : {true, false}) {
        ASSERT_TRUE(menu_path::Press(world(), "TabBar/BattleTab"));
        RunFrames(1);
        ASSERT_TRUE(menu_path::Press(world(), "TabBar/ShopTab"));
        RunFrames(2);
        const engine::Rect view = menu_path::Find(world(), "Pages/Shop/Panel")
                                      ->GetComponent<engine::RectTransform>()
                                      ->rect();
        ASSERT_GT(rows->transform().childCount(), 1);
        const engine::Rect first = row(false);
        EXPECT_LE(first.y + first.height, view.y + view.height) << "not at the top on opening";
        ASSERT_LT(row(true).y, view.y - 1) << "the last row shows without scrolling";

        engine::PointerInput pointer;
        const auto widgets = engine::FocusNavigator::WidgetsInDrawOrder(world());
        const engine::Vec2 at = view.center();
        if (byWheel) {
            for (int i = 0; i < 30; ++i) pointer.Wheel(widgets, at, -1);
        } else {
            pointer.MouseDown(widgets, at);
            for (int i = 1; i <= 40; ++i) pointer.MouseMove({at.x, at.y + 20.0f * i});
            EXPECT_EQ(pointer.MouseUp(widgets, {at.x, at.y + 800}), nullptr)
                << "the drag pressed a button";
        }
        const engine::Rect last = row(true);
        EXPECT_GE(last.y, view.y - 0.5f) << (byWheel ? "wheel" : "drag");
        EXPECT_LE(last.y + last.height, view.y + view.height) << (byWheel ? "wheel" : "drag");
    }
}

// Which side a floating bar's owner is on shows in the mark's shape, not only in the fill's colour.
TEST_F(ComfortTest, FloatingHealthBarsMarkTheirOwnersSide) {
    StartShippedMatch();
    ASSERT_TRUE(RunUntil([&] { return !ActiveMonsters().empty(); }, 30));
    using Quarlow::TowerDefense::MonsterHealthBars;
    using Quarlow::TowerDefense::PlayerHealthBars;
    ASSERT_NE(MonsterHealthBars::Current.Get(), nullptr);
    ASSERT_NE(PlayerHealthBars::Current.Get(), nullptr);
    auto* unit =
        engine::GameObject::Create("Unit")->AddComponent<Quarlow::TowerDefense::Character>();
    struct Case {
        const char* owner;
        Quarlow::TowerDefense::HealthBarView* bar;
        bool foe;
    };
    const Case cases[] = {
        {"monster", MonsterHealthBars::Current->GetHealthBar(ActiveMonsters().front()), true},
        {"summoned unit", PlayerHealthBars::Current->GetHealthBar(unit), false}};
    for (const Case& c : cases) {
        auto* bar = dynamic_cast<CharacterHealthBar*>(c.bar);
        ASSERT_NE(bar, nullptr) << c.owner;
        ASSERT_NE(bar->sideMark.Get(), nullptr) << c.owner;
        EXPECT_EQ(bar->sideMark->sprite, c.foe ? bar->foeMarkSprite : bar->allyMarkSprite)
            << c.owner;
        EXPECT_EQ(bar->characterHealthBar->sprite, c.foe ? bar->foeFillSprite : bar->allyFillSprite)
            << c.owner;
        EXPECT_NE(bar->foeMarkSprite, bar->allyMarkSprite);
    }
}

class DamageNumbersTest : public ComfortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DamageNumbersTest, OnlyShownWhileTheSettingIsOn) {
    const bool on = GetParam();
    StartShippedMatch();
    Player().ShowDamageNumbers = on;
    skipWaveClear = true;
    gameplay_fixture::EventLog<MonsterKilledEvent> kills;
    int mostShown = 0;
    ASSERT_TRUE(RunUntil(
        [&] {
            int shown = 0;
            for (TextDamageUI* n : world().FindObjectsOfType<TextDamageUI>(true))
                shown += n->IsShown();
            mostShown = std::max(mostShown, shown);
            return kills.size() >= 3;
        },
        120))
        << "the tower killed no monsters";
    if (on)
        EXPECT_GT(mostShown, 0);
    else
        EXPECT_EQ(mostShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Setting, DamageNumbersTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

class TowerShakeTest : public ComfortTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TowerShakeTest, ReducedMotionHoldsTheTowerStillAndKeepsTheTiming) {
    const bool reduced = GetParam();
    StartShippedMatch();
    Player().ReduceMotion = reduced;
    Tower* tower = world().FindObjectOfType<Tower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->skeleton, nullptr);
    engine::Transform& building = tower->skeleton->transform();
    const float restX = building.localPosition().x;
    tower->TowerShake();
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        RunFrames(1);
        furthest = std::max(furthest, std::abs(building.localPosition().x - restX));
    }
    if (reduced)
        EXPECT_EQ(furthest, 0.0f);
    else
        EXPECT_GT(furthest, 0.02f);
    EXPECT_FLOAT_EQ(building.localPosition().x, restX) << "the tower did not come back";
}

INSTANTIATE_TEST_SUITE_P(Motion, TowerShakeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Reduced" : "Full"; });

}  // namespace
