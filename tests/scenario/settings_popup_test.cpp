// The settings popup and the test tools on the shipped scenes: the pause, the three switches with
// their channels and the save, the version line, sign-in buttons, restart (asked first) and menu,
// the debug skill picker, the interface scaler at common screen shapes, and numbered screenshots.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "battle/SkillData.h"
#include "core/ComfortSettings.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameSaveData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "progress/FileHandler.h"
#include "progress/SaveGameManager.h"
#include "scenario/GameplayFixture.h"
#include "scenario/ShippedSettings.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/VibrationManager.h"
#include "skills/SkillManager.h"
#include "ui/AspectAjuster.h"
#include "ui/GameDebuger.h"
#include "ui/PopupManager.h"
#include "ui/RestartConfirmPopup.h"
#include "ui/ScreenShot.h"
#include "ui/SettingPopup.h"

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::GameSpeed;
using Quarlow::TowerDefense::SkillManager;
using namespace Quarlow::UI;

// Runs the shipped match and menu with the settings popup, the debug picker, the interface scaler
// and the screenshot tool, and checks what each does to the game around it. Tests start a scene
// first, then open the popup with its own button, act on controls found by child path, and read
// the outcome from PlayerResources, the time scale, the audio sources or the save file. Derived
// fixtures repeat one test body over ways of closing, switches and screen shapes. The debug and
// vibration flags are static and outlive a test, so the fixture remembers them and puts them back.
class SettingsTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
    }
    void TearDown() override {
        DebugTools::SetEnabled(debugBefore_);
        VibrationManager::IsVibration = vibrationBefore_;
        GameplayFixture::TearDown();
    }

    // Campaign start shared by most tests here. The extra frame runs before the popup is looked
    // for, and the popup must exist even though nobody has opened it.
    void StartShippedMatch() {
        StartMatch(GameMode::Campaign, 0, 0);
        RunFrames(1);
        ASSERT_NE(Popup(), nullptr);
    }
    // The true makes the search include inactive objects; without it a closed popup would not be
    // found.
    SettingPopup* Popup() const { return world().FindObjectOfType<SettingPopup>(true); }
    // Hands out the shared instance itself, so a write through it is what the game reads next.
    static PlayerResources& Player() { return *PlayerResources::Instance; }
    // The object at a path of child names below `from`.
    static engine::GameObject* Below(engine::GameObject* from, const std::string& path) {
        std::size_t start = 0;
        // Takes one name per round. For "Buttons/BackButton" the first round reads 0 to 7 and
        // moves start to 8, the second reads 8 to 18 and moves it to 19, which is past the length
        // and ends the loop. An empty path still runs one round and looks for a child with an
        // empty name, so it does not return the starting object.
        while (from && start <= path.size()) {
            // find gives npos for the last name, and min brings that back to the end of the path.
            const std::size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            engine::GameObject* next = nullptr;
            // Stops at the first match, so of several children with the same name the lowest index
            // wins.
            for (int i = 0; i < from->transform().childCount() && !next; ++i)
                if (from->transform().GetChild(i)->gameObject()->name() == name)
                    next = from->transform().GetChild(i)->gameObject();
            // Null when no child matched, which ends the loop and becomes the result.
            from = next;
            start = end + 1;
        }
        return from;
    }
    engine::GameObject* InPopup(const std::string& path) const {
        return Popup() ? Below(Popup()->gameObject(), path) : nullptr;
    }
    engine::Slider* Switch(const std::string& row) const {
        engine::GameObject* obj = InPopup(row + "/Slider");
        return obj ? obj->GetComponent<engine::Slider>() : nullptr;
    }
    // False covers a missing object, an object without a button and a press that was refused, so
    // callers assert on the result.
    bool PressInPopup(const std::string& path) const {
        engine::GameObject* obj = InPopup(path);
        auto* button = obj ? obj->GetComponent<engine::Button>() : nullptr;
        return button && button->Press();
    }
    // Looks at the whole chain of parents, so a button inside a hidden popup counts as not shown.
    // A path that leads nowhere gives false as well.
    bool Shown(const std::string& path) const {
        engine::GameObject* obj = InPopup(path);
        return obj && obj->activeInHierarchy();
    }
    // Needs a scene that has a SettingButton, and leaves the popup open with the game paused when
    // a match is running.
    void OpenSettings() {
        ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
        RunFrames(1);
        ASSERT_TRUE(Popup()->gameObject()->activeInHierarchy());
    }
    // The settings' Restart, which asks first: the confirmation it opens, or null.
    RestartConfirmPopup* PressRestart() {
        // Works only while the settings are open, because the button is searched for below the
        // popup.
        if (!PressInPopup("Buttons/RestartButton")) return nullptr;
        RunFrames(1);
        return world().FindObjectOfType<RestartConfirmPopup>(true);
    }
    // Only reports the key; callers run a frame afterwards so that the game can react to it.
    void PressKey(const std::string& key) { world().System<engine::Keyboard>().Press(key); }

    // The save file is keyed by the shipped version.
    BuildSettings::ScopedOverride settings_{ShippedBuildSettings()};
    // Read when the fixture is constructed, before SetUp or a test body can change the flag, so
    // TearDown restores the state from before the test.
    bool debugBefore_ = DebugTools::Enabled();
    bool vibrationBefore_ = VibrationManager::IsVibration;
};

// How the popup gets hidden.
struct CloseCase {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    const char* name;
    GameSpeed speed;
    // Takes the base fixture because SettingsCloseTest is declared further down; the cases cast to
    // it where they need its helpers.
    std::function<void(SettingsTest&)> close;
};

// GoogleTest finds this by the argument's type and uses it in its output; otherwise it would print
// the struct as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

// The helpers are public because the case lambdas are not members and cannot reach the protected
// ones of SettingsTest.
class SettingsCloseTest : public SettingsTest, public ::testing::WithParamInterface<CloseCase> {
public:
    void PressClose() { ASSERT_TRUE(PressInPopup("CloseSettingButton")); }
    // Goes past both the close button and the popup manager, so resuming has to follow from the
    // object being switched off.
    void HideDirectly() { Popup()->gameObject()->SetActive(false); }
};

TEST_P(SettingsCloseTest, OpeningPausesAndAnyWayOfHidingResumesAtThePlayersSpeed) {
    StartShippedMatch();
    GameData::Instance->SetGameSpeed(GetParam().speed);
    const float speed = engine::Time::timeScale();
    // A speed of 0 would let the last comparison pass with the game still paused.
    ASSERT_GT(speed, 0);
    OpenSettings();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const double before = engine::Time::time();
    RunFor(0.5f);
    // Exact equality is meant: a paused clock adds nothing, so not even a rounding difference is
    // allowed.
    EXPECT_EQ(engine::Time::time(), before) << "the match went on behind the settings";

    GetParam().close(*this);
    RunFrames(1);
    EXPECT_FALSE(Popup()->gameObject()->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), speed);
}

// The x2 cases catch a popup that goes back to normal speed instead of the one the player had
// chosen. The downcasts are valid because this suite runs its cases on SettingsCloseTest objects.
INSTANTIATE_TEST_SUITE_P(
    Ways, SettingsCloseTest,
    ::testing::Values(
        CloseCase{"CloseButtonAtX1", GameSpeed::x1,
                  [](SettingsTest& t) { static_cast<SettingsCloseTest&>(t).PressClose(); }},
        CloseCase{"CloseButtonAtX2", GameSpeed::x2,
                  [](SettingsTest& t) { static_cast<SettingsCloseTest&>(t).PressClose(); }},
        CloseCase{"CloseAllPopupAtX2", GameSpeed::x2,
                  [](SettingsTest&) { PopupManager::Instance->CloseAllPopup(); }},
        CloseCase{"HiddenDirectlyAtX2", GameSpeed::x2,
                  [](SettingsTest& t) { static_cast<SettingsCloseTest&>(t).HideDirectly(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// One switch: its row, the setting it writes and the channel it drives.
struct SwitchCase {
    const char* row;
    // Pointers to members let one test body work on a different field per case; this one is the
    // live setting and the next its counterpart in the save file.
    bool PlayerResources::*setting;
    bool GameSave::GameData::*saved;
    // Whether the channel plays (or vibrates) now.
    std::function<bool()> channelOn;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.row;
}

// Reads the source's enabled flag. A missing manager or source counts as off, so the test first
// asserts that the channel is on before it trusts an off result.
bool MusicChannelOn() {
    AudioManager* audio = AudioManager::Instance.Get();
    return audio && audio->bgAudioSource && audio->bgAudioSource->enabled();
}

bool SoundChannelsOn() {
    AudioManager* audio = AudioManager::Instance.Get();
    // An empty list of skill sources counts as off; otherwise the loop over it would pass without
    // looking at anything.
    if (!audio || !audio->effectAudioSource || audio->skillAudioSources.empty()) return false;
    bool on = audio->effectAudioSource->enabled();
    // One disabled or missing source is enough to turn the result false, so true means that the
    // effect source and all the listed ones are enabled.
    for (const auto& s : audio->skillAudioSources) on = on && s && s->enabled();
    for (const auto& s : audio->characterAudioSources) on = on && s && s->enabled();
    return on;
}

class SettingsSwitchTest : public SettingsTest, public ::testing::WithParamInterface<SwitchCase> {};

// Takes each switch through off, saved, on, and then off and on again by its lamp. The channel is
// checked straight after each change with no frame in between, which is what makes the effect
// immediate.
TEST_P(SettingsSwitchTest, SwitchingOffStopsTheChannelAtOnceAndOnRestoresItAndTheSaveKeepsIt) {
    const SwitchCase& c = GetParam();
    // The window's player makes the audio manager; a match in a test has none of its own.
    engine::GameObject* holder = engine::GameObject::Create("Audio");
    holder->AddComponent<AudioManager>();
    StartShippedMatch();
    // The save manager used further down comes from here, so this has to succeed before saves() is
    // called.
    ASSERT_EQ(session().OpenSaves(), "");
    OpenSettings();
    engine::Slider* slider = Switch(c.row);
    ASSERT_NE(slider, nullptr);
    // Brings every case to the same start, whatever the settings held before: the field is set,
    // the event lets the audio side catch up, and the vibration flag is set by hand.
    Player().*c.setting = true;
    CheckSoundMusicEvent::Trigger();
    VibrationManager::IsVibration = true;
    // Without a running channel here the first off check would prove nothing.
    ASSERT_TRUE(c.channelOn());

    // The slider's numbers run against intuition: 1 switches the setting off and 0 switches it on.
    slider->SetValue(1);
    EXPECT_FALSE(Player().*c.setting);
    EXPECT_FALSE(c.channelOn()) << "the channel still runs after switching it off";
    auto* look = slider->gameObject()->GetComponent<SliderChange>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->handleImage->sprite, look->offSprite);

    // Written to the save file: the file read back holds the switch.
    session().saves()->SaveGame();
    // Frames run between asking for the save and reading the file back.
    RunFrames(2);
    ASSERT_NE(session().saves()->fileHandler, nullptr);
    // Loads from the file instead of asking the save manager's memory, so the check covers what
    // was really written.
    std::optional<GameSave::GameData> file = session().saves()->fileHandler->Load();
    ASSERT_TRUE(file.has_value());
    EXPECT_FALSE((*file).*c.saved) << "the save lost the switch";

    slider->SetValue(0);
    EXPECT_TRUE(Player().*c.setting);
    EXPECT_TRUE(c.channelOn()) << "the channel did not come back";
    EXPECT_EQ(look->handleImage->sprite, look->onSprite);

    // The lamp beside the slider is a button, so that keys and a controller can flip it too.
    ASSERT_NE(look->toggleButton.Get(), nullptr);
    // The slider was last set to on, so the first press must give off and the second on.
    ASSERT_TRUE(look->toggleButton->Press());
    EXPECT_FALSE(Player().*c.setting);
    EXPECT_FALSE(c.channelOn());
    ASSERT_TRUE(look->toggleButton->Press());
    EXPECT_TRUE(Player().*c.setting);
    EXPECT_TRUE(c.channelOn());
}

// Music and sound are judged by their audio sources, vibration by the static flag that was
// switched above.
INSTANTIATE_TEST_SUITE_P(
    Switches, SettingsSwitchTest,
    ::testing::Values(SwitchCase{"MusicRow", &PlayerResources::EnableMusic,
                                 &GameSave::GameData::EnableMusic, MusicChannelOn},
                      SwitchCase{"SoundRow", &PlayerResources::EnableSound,
                                 &GameSave::GameData::EnableSound, SoundChannelsOn},
                      SwitchCase{"VibrationRow", &PlayerResources::EnableVib,
                                 &GameSave::GameData::EnableVib,
                                 [] { return VibrationManager::IsVibration; }},
                      // The comfort switch drives what the screen reads each frame.
                      SwitchCase{"DamageNumbersRow", &PlayerResources::ShowDamageNumbers,
                                 &GameSave::GameData::ShowDamageNumbers,
                                 [] { return ComfortSettings::Current().showDamageNumbers; }}),
    [](const auto& info) { return std::string(info.param.row); });

TEST_F(SettingsTest, TheSavedVibrationSwitchHoldsFromTheStartWithoutOpeningSettings) {
    // Starts from the opposite value, so the final true can only have been set by the two calls
    // that follow.
    VibrationManager::IsVibration = false;
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenSaves(), "");
    // Makes sure the setting itself is on; otherwise a true flag would say nothing about following
    // it.
    ASSERT_TRUE(Player().EnableVib);
    EXPECT_TRUE(VibrationManager::IsVibration);
}

TEST_F(SettingsTest, OpeningShowsTheSavedSwitchesWithoutChangingThem) {
    StartShippedMatch();
    // Mixed values on purpose: a popup that showed the same state on every row would fail.
    Player().EnableMusic = false;
    Player().EnableSound = true;
    Player().EnableVib = false;
    // Created after the match has started, so events from the start are not counted, and before
    // the popup opens, so those from opening are.
    gameplay_fixture::EventLog<CheckSoundMusicEvent> sent;
    OpenSettings();
    EXPECT_EQ(Switch("MusicRow")->value(), Popup()->disable);
    EXPECT_EQ(Switch("SoundRow")->value(), Popup()->enable);
    EXPECT_EQ(Switch("VibrationRow")->value(), Popup()->disable);
    auto* musicLook = Switch("MusicRow")->gameObject()->GetComponent<SliderChange>();
    EXPECT_EQ(musicLook->handleImage->sprite, musicLook->offSprite);
    // Placing the sliders from the saved values must not pass for the player moving them, which
    // would send this event.
    EXPECT_EQ(sent.size(), 0u);
    EXPECT_FALSE(Player().EnableMusic);
    EXPECT_FALSE(Player().EnableVib);
}

// A switch reads like one: on, its handle stands at the right end of a full bar; off, at the
// left of an empty one, whatever values the popup gives on and off.
TEST_F(SettingsTest, EachSwitchStandsRightWhenOnAndLeftWhenOff) {
    StartShippedMatch();
    const std::pair<const char*, bool PlayerResources::*> rows[] = {
        {"MusicRow", &PlayerResources::EnableMusic},
        {"SoundRow", &PlayerResources::EnableSound},
        {"VibrationRow", &PlayerResources::EnableVib},
        {"DamageNumbersRow", &PlayerResources::ShowDamageNumbers},
        {"MotionRow", &PlayerResources::ReduceMotion}};
    for (bool on : {true, false}) {
        // Written before the popup opens, because opening is when the rows take their state from
        // the settings.
        for (const auto& [row, setting] : rows) Player().*setting = on;
        OpenSettings();
        for (const auto& [row, setting] : rows) {
            // Adds the row and its state to any failure message, since the same checks run for ten
            // combinations.
            SCOPED_TRACE(std::string(row) + (on ? " on" : " off"));
            ASSERT_NE(Switch(row), nullptr);
            // This is the position along the bar, not the raw value: the switch test turns a row
            // on with SetValue(0), yet on has to read 1 here.
            EXPECT_FLOAT_EQ(Switch(row)->normalizedValue(), on ? 1 : 0);
        }
        // Closes the popup so that the next round opens it afresh with the other state.
        PopupManager::Instance->CloseAllPopup();
        RunFrames(1);
    }
}

TEST_F(SettingsTest, TheVersionLineReadsVerAndThePlayersVersion) {
    StartShippedMatch();
    // The loop variable is a std::string so that "Ver " + version joins text. An empty version
    // must leave "Ver " with its trailing space, and 1.4.2 must give "Ver 1.4.2".
    for (const std::string version : {"", "1.4.2"}) {
        Player().GameVersion = version;
        OpenSettings();
        auto* text = InPopup("VersionText")->GetComponent<engine::Text>();
        EXPECT_EQ(text->text, "Ver " + version);
        PopupManager::Instance->CloseAllPopup();
        RunFrames(1);
    }
}

TEST_F(SettingsTest, SignInButtonsFollowTheAccountAndAFailedSignInWhileOpen) {
    StartShippedMatch();
    GameData::Instance->PlayerLoginWithAccount = false;
    OpenSettings();
    EXPECT_TRUE(Shown("Buttons/LoginButton"));
    EXPECT_FALSE(Shown("Buttons/LogoutButton"));

    // The flag is set before the event is sent, so both agree when the open popup reacts.
    GameData::Instance->PlayerLoginWithAccount = true;
    LoginEvent::Trigger(true);
    EXPECT_FALSE(Shown("Buttons/LoginButton"));
    EXPECT_TRUE(Shown("Buttons/LogoutButton"));

    // The account flag is still true here. The open popup follows the failed event and offers
    // sign-in, while the reopening below goes by the flag and shows sign-out again.
    LoginEvent::Trigger(false);
    EXPECT_TRUE(Shown("Buttons/LoginButton"));
    EXPECT_FALSE(Shown("Buttons/LogoutButton"));

    // Reopened signed in: sign-out only.
    PopupManager::Instance->CloseAllPopup();
    RunFrames(1);
    OpenSettings();
    EXPECT_FALSE(Shown("Buttons/LoginButton"));
    EXPECT_TRUE(Shown("Buttons/LogoutButton"));
}

TEST_F(SettingsTest, RestartAsksFirstAndBackReturnsToTheSettingsStillPaused) {
    StartShippedMatch();
    OpenSettings();
    // Keeps the scene's address, because a restarted match is also called "Gameplay" and its name
    // would not tell the two apart.
    engine::Scene* match = &world().activeScene();
    RestartConfirmPopup* confirm = PressRestart();
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->gameObject()->activeInHierarchy());
    EXPECT_FALSE(Popup()->gameObject()->activeInHierarchy());
    // Hiding the settings normally resumes the game, as the closing tests show. Here the
    // confirmation takes their place, so the pause has to hold.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(&world().activeScene(), match) << "the match is not thrown away before the answer";

    engine::GameObject* back = Below(confirm->gameObject(), "Buttons/BackButton");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->GetComponent<engine::Button>()->Press());
    RunFrames(1);
    EXPECT_FALSE(confirm->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Popup()->gameObject()->activeInHierarchy());
    // Going back must not let the match run either, since the settings are open again.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(&world().activeScene(), match);
}

TEST_F(SettingsTest, RestartAndMenuLoadTheirScenesWithoutSpendingEnergy) {
    StartShippedMatch();
    // Set after the match has started, so a cost taken at that start cannot disturb the
    // comparisons below.
    Player().Energy = 40;
    OpenSettings();
    engine::Scene* match = &world().activeScene();
    RestartConfirmPopup* confirm = PressRestart();
    ASSERT_NE(confirm, nullptr);
    ASSERT_TRUE(confirm->restartButton->Press());
    // The old pointer is only compared, never followed, as its scene may be gone once the new one
    // is active.
    ASSERT_TRUE(RunUntil([&] { return &world().activeScene() != match; }, 5));
    EXPECT_EQ(world().activeScene().name(), "Gameplay");
    EXPECT_EQ(Player().Energy, 40);
    RunFrames(1);
    // The restart was pressed while time stood at 0, so this catches a pause carried over into the
    // new match.
    EXPECT_GT(engine::Time::timeScale(), 0) << "the new match starts paused";

    OpenSettings();
    ASSERT_TRUE(PressInPopup("Buttons/MainMenuButton"));
    // The name is enough here, because the scene being left has a different one.
    ASSERT_TRUE(RunUntil([&] { return world().activeScene().name() == "MainMenu"; }, 5));
    EXPECT_EQ(Player().Energy, 40);
}

TEST_F(SettingsTest, TheMainMenuOpensTheSameSettingsWithoutRestartOrMenu) {
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    ASSERT_NE(Popup(), nullptr);
    // The popup is part of the menu scene from the start but must wait hidden until its button is
    // pressed.
    ASSERT_FALSE(Popup()->gameObject()->activeInHierarchy());
    OpenSettings();
    EXPECT_FALSE(Shown("Buttons/RestartButton"));
    EXPECT_FALSE(Shown("Buttons/MainMenuButton"));
    EXPECT_TRUE(Shown("VersionText"));
    Player().EnableSound = true;
    // Uses the popup's own off value, so the test does not depend on which number stands for off.
    Switch("SoundRow")->SetValue(static_cast<float>(Popup()->disable));
    EXPECT_FALSE(Player().EnableSound);
    ASSERT_TRUE(PressInPopup("CloseSettingButton"));
    RunFrames(1);
    EXPECT_FALSE(Popup()->gameObject()->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(SettingsTest, TheDebugPickerListsTheCatalogueAndGivesTheChosenSkill) {
    // Has to come before the match starts: with the tools off, as in the next test, no debugger is
    // made at all.
    DebugTools::SetEnabled(true);
    StartShippedMatch();
    ASSERT_NE(GameDebuger::Instance.Get(), nullptr);
    engine::GameObject* picker = GameDebuger::Instance->customSkillObject.Get();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->activeInHierarchy());

    PressKey("F9");
    RunFrames(1);
    ASSERT_TRUE(picker->activeInHierarchy());
    SkillManager* skills = SkillManager::Instance.Get();
    ASSERT_NE(skills, nullptr);
    // Sets make the order of the list irrelevant while still catching a missing or an extra entry.
    std::set<std::string> expected, listed;
    const Quarlow::TowerDefense::SkillData* chosen = nullptr;
    for (const auto* s : skills->Catalogue()) {
        // Each entry is named by its skill id, so id 1 gives "DebugSkill1". The button is pressed
        // by that name below.
        expected.insert("DebugSkill" + std::to_string(s->SkillId));
        // Takes the first skill that uses a slot and is not of the stat-changing kind; the test
        // looks for it among the auto-active skills afterwards.
        if (!chosen && s->IsUseSlot && !s->IsUsingModifyStatsSkill) chosen = s;
    }
    engine::GameObject* contentObject = Below(picker, "List/Content");
    ASSERT_NE(contentObject, nullptr);
    engine::Transform* content = &contentObject->transform();
    for (int i = 0; i < content->childCount(); ++i)
        if (content->GetChild(i)->gameObject()->activeSelf())
            listed.insert(content->GetChild(i)->gameObject()->name());
    EXPECT_EQ(listed, expected);
    ASSERT_NE(chosen, nullptr);
    // The skill must not be there yet, or finding it after the press would prove nothing.
    ASSERT_EQ(skills->GetAutoActiveSkillData(chosen->SkillId), nullptr);

    ASSERT_TRUE(engine::UiQuery::PressButton("DebugSkill" + std::to_string(chosen->SkillId)));
    RunFrames(1);
    EXPECT_NE(skills->GetAutoActiveSkillData(chosen->SkillId), nullptr)
        << "the picked skill was not given";

    // Shown again, the list is rebuilt, not added to.
    PressKey("F9");
    RunFrames(1);
    EXPECT_FALSE(picker->activeInHierarchy());
    // The second F9 has hidden the picker, and this time the on-screen button shows it, so both
    // ways of opening are covered.
    ASSERT_TRUE(engine::UiQuery::PressButton("DebugSkillsButton"));
    RunFrames(2);
    EXPECT_TRUE(picker->activeInHierarchy());
    // Counts entries instead of collecting names: a list built twice would give the same set of
    // names but double the count. Each activeSelf adds 0 or 1.
    int active = 0;
    for (int i = 0; i < content->childCount(); ++i)
        active += content->GetChild(i)->gameObject()->activeSelf();
    EXPECT_EQ(active, static_cast<int>(expected.size()));

    // One debugger for the whole run.
    GameDebuger* first = GameDebuger::Instance.Get();
    // Loads the match scene again while the debugger exists. The first one must survive, and the
    // search with inactive objects included must find no second one.
    world().scenes().LoadSceneAsync("Gameplay");
    RunFrames(3);
    EXPECT_EQ(GameDebuger::Instance.Get(), first);
    EXPECT_EQ(world().FindObjectsOfType<GameDebuger>(true).size(), 1u);
}

TEST_F(SettingsTest, WithoutTheTestToolsThereIsNoPickerAndItsKeyDoesNothing) {
    DebugTools::SetEnabled(false);
    StartShippedMatch();
    RunFrames(1);
    EXPECT_EQ(GameDebuger::Instance.Get(), nullptr);
    EXPECT_TRUE(world().FindObjectsOfType<GameDebuger>(true).empty());
    EXPECT_EQ(engine::UiQuery::FindButton("DebugSkillsButton"), nullptr);
    PressKey("F9");
    RunFrames(1);
    // "DebugSkill1" is the name the picker would give the entry of skill 1, so its absence shows
    // that F9 built no list.
    EXPECT_EQ(engine::UiQuery::FindButton("DebugSkill1"), nullptr);
}

// A screen shape and which reference side must fill it.
struct AspectCase {
    const char* name;
    int width;
    int height;
    // 0 means that the width fills the screen and 1 that the height does.
    float match;
};

void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsAspectTest : public SettingsTest, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(SettingsAspectTest, TheHudFitsTheScreenKeepingAllOfItInView) {
    const AspectCase& c = GetParam();
    // Set before the match starts, so the scaler meets this shape on its first frames.
    world().System<engine::Screen>().SetSize(c.width, c.height);
    StartShippedMatch();
    auto* hud = world().FindObjectOfType<AspectAjuster>();
    ASSERT_NE(hud, nullptr);
    engine::Canvas* canvas = hud->scaler.Get();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->matchWidthOrHeight, c.match);
    const float scale = canvas->ScaleFor(static_cast<float>(c.width), static_cast<float>(c.height));
    // The size in pixels of the whole reference layout on this screen. It may not exceed the
    // screen on either side, with half a pixel allowed for rounding.
    const float w = canvas->referenceResolution.x * scale;
    const float h = canvas->referenceResolution.y * scale;
    EXPECT_LE(w, c.width + 0.5f);
    EXPECT_LE(h, c.height + 0.5f);
    // Fitting alone would also hold for a layout that is far too small, so at least one side has
    // to reach the edge.
    EXPECT_TRUE(std::abs(w - c.width) < 0.5f || std::abs(h - c.height) < 0.5f)
        << "neither side fills the screen";

    // The window changes its shape: the factor follows.
    world().System<engine::Screen>().SetSize(c.height * 3, c.height);
    RunFrames(1);
    EXPECT_EQ(canvas->matchWidthOrHeight, 1.0f);
    world().System<engine::Screen>().SetSize(c.width, c.width);
    RunFrames(1);
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.0f);
}

// The two cases nearest the turning point are 1280x720 at about 1.7778, expected to go by width,
// and 1366x768 at about 1.7786, expected to go by height.
INSTANTIATE_TEST_SUITE_P(Shapes, SettingsAspectTest,
                         ::testing::Values(AspectCase{"Wide16x9", 1920, 1080, 0},
                                           AspectCase{"Classic4x3", 1024, 768, 0},
                                           AspectCase{"Ultrawide21x9", 2560, 1080, 1},
                                           AspectCase{"Window1280x720", 1280, 720, 0},
                                           AspectCase{"Window1366x768", 1366, 768, 1},
                                           AspectCase{"Portrait", 1080, 1920, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, ScreenshotsAreNumberedAndPStartsTheNumbersAgain) {
    // These numbers appear in the file names checked below.
    world().System<engine::Screen>().SetSize(1280, 720);
    StartShippedMatch();
    auto* shooter = world().FindObjectOfType<ScreenShot>();
    ASSERT_NE(shooter, nullptr);
    // What a window front end does after drawing.
    auto frontEnd = [&] {
        // Taking the requests also removes them from the screen, which is why none may be pending
        // at the end.
        for (auto& request : world().System<engine::Screen>().TakeCaptureRequests()) {
            // The temporary stream closes at the end of the statement, so the next line can
            // already open the file and report whether it is there.
            std::ofstream(request.path) << "picture";
            request.done(static_cast<bool>(std::ifstream(request.path)), "");
        }
    };
    std::vector<std::string> taken;
    // The order matters: the key is reported, a frame lets the game ask for a capture, and only
    // then does the front end serve it.
    auto press = [&](const std::string& key) {
        PressKey(key);
        RunFrames(1);
        frontEnd();
    };
    // Two captures, the reset by P and one more give the numbers 1, 2 and 1; the last one writes
    // over the first picture.
    press(shooter->captureKey);
    press(shooter->captureKey);
    press("P");
    press(shooter->captureKey);
    // rfind with position 0 tests whether the line begins with the prefix. The prefix is 21
    // characters long, so substr(21) leaves the path alone.
    for (const auto& line : log_.Lines())
        if (line.text.rfind("Screenshot captured: ", 0) == 0)
            taken.push_back(std::filesystem::path(line.text.substr(21)).filename().string());
    const std::string dir = (saveDir_ / shooter->folder).string();
    EXPECT_EQ(taken, (std::vector<std::string>{"1280_720_Hint_1.png", "1280_720_Hint_2.png",
                                               "1280_720_Hint_1.png"}));
    EXPECT_TRUE(std::filesystem::exists(dir + "/1280_720_Hint_2.png"));
    EXPECT_EQ(world().System<engine::Screen>().pendingCaptures(), 0u);
}

TEST_F(SettingsTest, ATestBulletGoesAwayWhenSwitchedOff) {
    StartShippedMatch();
    engine::GameObject* bullet = engine::GameObject::Create("TestBullet");
    bullet->AddComponent<TestBullet>();
    // Does not keep the object alive, so it can be asked afterwards whether the bullet still
    // exists; the raw pointer must not be used for that.
    engine::WeakRef<engine::GameObject> ref(bullet);
    RunFrames(1);
    // The bullet has to live through a frame while active, so that its end below comes from
    // switching it off.
    ASSERT_TRUE(ref.Get());
    bullet->SetActive(false);
    RunFrames(1);
    // An empty reference means that the object was destroyed, not merely hidden.
    EXPECT_FALSE(ref.Get());
}

}  // namespace
