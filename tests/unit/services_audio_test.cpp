#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/Events.h"
#include "core/GameValue.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HapticsSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"
#include "services/AudioManager.h"
#include "services/VibrationManager.h"
#include "support/CaseNames.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

AudioData Sound(const std::string& name, float length) {
    return AudioData{name, engine::AudioClip{name, "", length}};
}

using Pool = std::vector<engine::WeakRef<engine::AudioSource>>;

class AudioTest : public ::testing::Test {
protected:
    engine::World world;
    PlayerResources* player = nullptr;
    AudioManager* audio = nullptr;

    void SetUp() override {
        world.scenes().RegisterBuilder("MainMenu", [](engine::Scene&) {});
        world.scenes().RegisterBuilder("Gameplay", [](engine::Scene&) {});
        player = engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
        audio = MakeManager("AudioManager");
    }

    AudioManager* MakeManager(const std::string& name) {
        auto* m = engine::GameObject::Create(name)->AddComponent<AudioManager>();
        m->audioDatas = {Sound("bgm", 60),        Sound("win", 2),
                         Sound("lose", 2),        Sound("hero_attack", 0.5f),
                         Sound("firewall", 1),    Sound("enemy_hit1", 0.3f),
                         Sound("boss1_die", 1.5f)};
        m->characterSourceCount = 2;
        m->skillSourceCount = 3;
        return m;
    }

    // The first frame runs the managers' Start.
    void Begin() { world.Frame(FRAME); }

    void Run(double seconds) {
        for (double t = 0; t < seconds - 1e-6; t += FRAME) world.Frame(FRAME);
    }

    engine::SilentAudioBackend& backend() {
        return static_cast<engine::SilentAudioBackend&>(
            world.System<engine::AudioSystem>().backend());
    }

    static std::string ClipOf(const engine::WeakRef<engine::AudioSource>& s) {
        return s ? s->clip.Name : "<gone>";
    }
    static std::vector<std::string> Clips(const Pool& pool) {
        std::vector<std::string> out;
        for (const auto& s : pool) out.push_back(ClipOf(s));
        return out;
    }
    static std::vector<bool> Playing(const Pool& pool) {
        std::vector<bool> out;
        for (const auto& s : pool) out.push_back(s && s->isPlaying());
        return out;
    }
    void SetSwitches(bool sound, bool music) {
        player->EnableSound = sound;
        player->EnableMusic = music;
        CheckSoundMusicEvent::Trigger();
    }
};

TEST_F(AudioTest, MusicStartsLoopedAtStartAndOnlyOneChannelSetIsMade) {
    Begin();
    ASSERT_TRUE(audio->bgAudioSource);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_EQ(audio->bgAudioSource->clip.Name, "bgm");
    EXPECT_EQ(audio->characterAudioSources.size(), 2u);
    EXPECT_EQ(audio->skillAudioSources.size(), 3u);
    Run(120);  // twice the music's length
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_EQ(backend().PlayCount("bgm"), 1);
}

TEST_F(AudioTest, ClipPlaysForItsLengthOnRealTimeEvenWhilePaused) {
    Begin();
    audio->PlaySkillSound("hero_attack", false);
    const auto& channel = audio->skillAudioSources[0];
    ASSERT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->clip.Name, "hero_attack");

    engine::Time::SetTimeScale(0);  // an open popup
    Run(0.4);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_NEAR(backend().PlayingTime(channel->channel()), 0.4, 0.02);
    Run(0.2);
    EXPECT_FALSE(channel->isPlaying());
    engine::Time::SetTimeScale(1);
}

TEST_F(AudioTest, LoopedClipPlaysPastItsLengthWithoutRestarting) {
    Begin();
    audio->PlaySkillSound("firewall", true);
    Run(5);
    EXPECT_TRUE(audio->skillAudioSources[0]->isPlaying());
    EXPECT_EQ(backend().PlayCount("firewall"), 1);
}

// Both pools follow the same rule: first idle channel in list order, drop when all are busy,
// reuse a channel once its clip has ended, never add a channel.
TEST_F(AudioTest, PoolsTakeFirstIdleChannelDropWhenFullAndReuseWithoutGrowing) {
    struct Case {
        const char* label;
        std::function<void(const std::string&, bool)> play;
        std::function<Pool&()> pool;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {"skill", [&](const std::string& n, bool l) { audio->PlaySkillSound(n, l); },
         [&]() -> Pool& { return audio->skillAudioSources; }, 3},
        {"character", [&](const std::string& n, bool l) { audio->PlayCharacterSound(n, l); },
         [&]() -> Pool& { return audio->characterAudioSources; }, 2},
    };
    Begin();
    const std::size_t components = audio->gameObject()->components().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Channel 0 holds a loop; the rest take short clips.
        c.play("firewall", true);
        for (std::size_t i = 1; i < c.size; ++i) c.play("enemy_hit1", false);
        std::vector<std::string> full(c.size, "enemy_hit1");
        full[0] = "firewall";
        EXPECT_EQ(Clips(c.pool()), full);

        const int before = backend().TotalPlayCount();
        c.play("boss1_die", false);
        EXPECT_EQ(backend().TotalPlayCount(), before);
        EXPECT_EQ(Clips(c.pool()), full);

        Run(0.4);  // the short clips end; the loop goes on
        c.play("boss1_die", false);
        std::vector<bool> playing(c.size, false);
        playing[0] = true;
        if (c.size > 1) playing[1] = true;
        EXPECT_EQ(Playing(c.pool()), playing);
        EXPECT_EQ(ClipOf(c.pool()[0]), "firewall");
        if (c.size > 1) {
            EXPECT_EQ(ClipOf(c.pool()[1]), "boss1_die");
        }
        EXPECT_EQ(c.pool().size(), c.size);

        for (auto& s : c.pool()) s->Stop();
    }
    EXPECT_EQ(audio->gameObject()->components().size(), components);
}

TEST_F(AudioTest, SecondEffectSoundCutsOffTheFirst) {
    Begin();
    audio->PlayEffectSound("win");
    Run(0.5);
    audio->PlayEffectSound("lose");
    const auto& effect = audio->effectAudioSource;
    EXPECT_EQ(effect->clip.Name, "lose");
    EXPECT_LT(backend().PlayingTime(effect->channel()), 0.02);
    Run(1.8);  // past the end "win" would have had
    EXPECT_TRUE(effect->isPlaying());
    Run(0.3);
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(AudioTest, SoundOffIgnoresRequestsAndTurningItOnReplaysNothing) {
    Begin();
    SetSwitches(false, true);
    const int before = backend().TotalPlayCount();
    audio->PlayEffectSound("win");
    audio->PlaySkillSound("firewall", true);
    audio->PlayCharacterSound("enemy_hit1", false);
    EXPECT_EQ(backend().TotalPlayCount(), before);

    SetSwitches(true, true);
    Run(0.1);
    EXPECT_FALSE(audio->effectAudioSource->isPlaying());
    EXPECT_EQ(backend().PlayCount("win"), 0);
    EXPECT_EQ(Playing(audio->skillAudioSources), std::vector<bool>(3, false));
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    audio->PlayEffectSound("win");
    EXPECT_TRUE(audio->effectAudioSource->isPlaying());
}

TEST_F(AudioTest, SwitchingSoundOffSilencesPlayingSoundsButNotTheMusic) {
    Begin();
    audio->PlaySkillSound("firewall", true);
    audio->PlayCharacterSound("boss1_die", false);
    audio->PlayEffectSound("win");
    SetSwitches(false, true);
    EXPECT_FALSE(audio->skillAudioSources[0]->isPlaying());
    EXPECT_FALSE(audio->characterAudioSources[0]->isPlaying());
    EXPECT_FALSE(audio->effectAudioSource->isPlaying());
    EXPECT_FALSE(audio->effectAudioSource->enabled());
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());

    // A switched-on channel with a loop's clip still on it stays quiet.
    SetSwitches(true, true);
    EXPECT_FALSE(audio->skillAudioSources[0]->isPlaying());
}

TEST_F(AudioTest, MusicSwitchStopsAndRestartsOnlyTheMusic) {
    Begin();
    Run(10);
    SetSwitches(true, false);
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    audio->PlayBGSound("bgm");
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    audio->PlaySkillSound("hero_attack", false);
    EXPECT_TRUE(audio->skillAudioSources[0]->isPlaying());

    SetSwitches(true, true);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_EQ(audio->bgAudioSource->clip.Name, "bgm");
    EXPECT_LT(backend().PlayingTime(audio->bgAudioSource->channel()), 0.02);
}

TEST_F(AudioTest, SavedSwitchesApplyAtStart) {
    player->EnableMusic = false;
    player->EnableSound = false;
    Begin();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    EXPECT_FALSE(audio->effectAudioSource->enabled());
    EXPECT_EQ(backend().TotalPlayCount(), 0);
}

TEST_F(AudioTest, OnlyTheMainMenuStopsMatchSoundsAndTheMusicGoesOn) {
    struct Case {
        const char* scene;
        bool stops;
    };
    for (const Case& c : {Case{"Gameplay", false}, Case{"MainMenu", true}}) {
        SCOPED_TRACE(c.scene);
        audio = AudioManager::Instance.Get();
        ASSERT_NE(audio, nullptr);
        Begin();
        audio->PlaySkillSound("firewall", true);
        audio->PlayCharacterSound("boss1_die", false);
        audio->PlayEffectSound("win");
        world.scenes().LoadScene(c.scene);
        world.Frame(FRAME);
        EXPECT_EQ(world.scenes().activeSceneName(), c.scene);
        EXPECT_EQ(AudioManager::Instance.Get(), audio);
        EXPECT_EQ(audio->skillAudioSources[0]->isPlaying(), !c.stops);
        EXPECT_EQ(audio->characterAudioSources[0]->isPlaying(), !c.stops);
        EXPECT_EQ(audio->effectAudioSource->isPlaying(), !c.stops);
        EXPECT_TRUE(audio->bgAudioSource->isPlaying());
        EXPECT_EQ(backend().PlayCount("bgm"), 1);
        for (auto& s : audio->skillAudioSources) s->Stop();
        for (auto& s : audio->characterAudioSources) s->Stop();
    }
}

TEST_F(AudioTest, ClearUpReleasesClipsOfIdleChannelsOnly) {
    Begin();
    audio->PlaySkillSound("hero_attack", false);
    audio->PlaySkillSound("firewall", true);
    audio->PlayCharacterSound("enemy_hit1", false);
    Run(0.6);
    // An ended clip stays on its channel until the next clean-up.
    EXPECT_EQ(ClipOf(audio->skillAudioSources[0]), "hero_attack");
    audio->PlayEffectSound("win");
    EXPECT_EQ(Clips(audio->skillAudioSources), (std::vector<std::string>{"", "firewall", ""}));
    EXPECT_EQ(Clips(audio->characterAudioSources), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(ClipOf(audio->effectAudioSource), "win");
    EXPECT_EQ(ClipOf(audio->bgAudioSource), "bgm");
}

TEST_F(AudioTest, UnknownNameIsReportedOnceAndChangesNothing) {
    Begin();
    engine::LogCapture log;
    audio->PlayEffectSound("win");
    const int before = backend().TotalPlayCount();
    audio->PlaySkillSound("no_such_sound", false);
    audio->PlaySkillSound("no_such_sound", false);
    audio->PlayEffectSound("no_such_sound");
    EXPECT_EQ(backend().TotalPlayCount(), before);
    EXPECT_EQ(Playing(audio->skillAudioSources), std::vector<bool>(3, false));
    EXPECT_EQ(ClipOf(audio->effectAudioSource), "win");
    EXPECT_TRUE(audio->effectAudioSource->isPlaying());
    int reports = 0;
    for (const auto& line : log.Texts())
        if (line.find("no_such_sound") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(AudioTest, SecondManagerRemovesItselfAndTheFirstSurvivesSceneChanges) {
    AudioManager* second = MakeManager("AudioManager2");
    engine::WeakRef<AudioManager> secondRef(second);
    Begin();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(AudioManager::Instance(), audio);
    world.scenes().LoadScene("MainMenu");
    world.Frame(FRAME);
    EXPECT_EQ(AudioManager::Instance(), audio);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());

    // The switches still reach the survivor (and only once: one subscription).
    SetSwitches(true, false);
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    EXPECT_EQ(GameEventManager::ListenerCount(GameEventManager::TypeOf<CheckSoundMusicEvent>()),
              1u);
}

TEST(AudioManagerAbsent, InstanceStandsInAndPlaysNothing) {
    engine::World world;
    AudioManager* stand = AudioManager::Instance();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(AudioManager::Instance.Get(), nullptr);
    stand->PlayEffectSound("win");
    stand->PlaySkillSound("hero_attack", false);
    stand->PlayCharacterSound("enemy_hit1", false);
    stand->PlayBGSound("bgm");
    CheckSoundMusicEvent::Trigger();
    world.Frame(FRAME);
    auto& backend =
        static_cast<engine::SilentAudioBackend&>(world.System<engine::AudioSystem>().backend());
    EXPECT_EQ(backend.TotalPlayCount(), 0);
}

// ---- The sound table ----

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(SoundTable, MissingNamesAreListedOnceInConstantOrder) {
    std::vector<AudioData> table;
    for (const auto& s : Quarlow::TowerDefense::GAME_VALUE::SOUNDS)
        if (s.Clip != "win" && s.Clip != "boss2_die" && s.Clip != "rocket_skill_explose")
            table.push_back(Sound(std::string(s.Clip), 1));
    EXPECT_EQ(AudioManager::FindMissingSounds(table),
              (std::vector<std::string>{"boss2_die", "rocket_skill_explose", "win", "bgm"}));
    table.push_back(Sound("bgm", 1));
    EXPECT_EQ(AudioManager::FindMissingSounds(table),
              (std::vector<std::string>{"boss2_die", "rocket_skill_explose", "win"}));
}

TEST(SoundTable, ShippedTableLoadsAndHoldsEverySoundTheGamePlays) {
    AudioManager::RegisterContentTypes();
    const std::string text = ReadText(std::string(BRINDLE_DATA_DIR) + "/assets/audio/sounds.json");
    ASSERT_FALSE(text.empty());
    engine::content::ContentDatabase db;
    EXPECT_TRUE(db.LoadFromMemory({{"assets/audio/sounds.json", text}}));
    for (const auto& p : db.problems())
        ADD_FAILURE() << p.file << " " << p.pointer << ": " << p.message;
    const SoundTable* table = db.Get<SoundTable>("audio/sounds");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(AudioManager::FindMissingSounds(table->AudioDatas), std::vector<std::string>{});
    EXPECT_TRUE(AudioManager::CheckSoundTables(db).empty());
    for (const AudioData& d : table->AudioDatas) EXPECT_GT(d.AudioClip.Length, 0) << d.AudioName;
}

TEST(SoundTable, ClipWithoutLengthIsReported) {
    AudioManager::RegisterContentTypes();
    engine::content::ContentDatabase db;
    EXPECT_FALSE(
        db.LoadFromMemory({{"assets/audio/bad.json",
                            R"({"type": "SoundTable", "id": "audio/bad", "data": {"AudioDatas": [
              {"AudioName": "win", "AudioClip": {"Name": "win"}}]}})"}}));
    ASSERT_EQ(db.problems().size(), 1u);
    EXPECT_EQ(db.problems()[0].pointer, "/data/AudioDatas/0/AudioClip");
}

TEST(SoundTable, ContentCheckReportsEachMissingNameAndAMissingTable) {
    AudioManager::RegisterContentTypes();
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& s : Quarlow::TowerDefense::GAME_VALUE::SOUNDS)
        if (s.Clip != "lose")
            entries.push_back(
                {{"AudioName", s.Clip}, {"AudioClip", {{"Name", s.Clip}, {"Length", 1}}}});
    entries.push_back({{"AudioName", "bgm"}, {"AudioClip", {{"Name", "bgm"}, {"Length", 1}}}});
    const nlohmann::json doc = {
        {"type", "SoundTable"}, {"id", "audio/short"}, {"data", {{"AudioDatas", entries}}}};
    engine::content::ContentDatabase db;
    ASSERT_TRUE(db.LoadFromMemory({{"assets/audio/short.json", doc.dump()}}));
    const auto problems = AudioManager::CheckSoundTables(db);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "assets/audio/short.json");
    EXPECT_EQ(problems[0].pointer, "/data/AudioDatas");
    EXPECT_NE(problems[0].message.find("'lose'"), std::string::npos);

    engine::content::ContentDatabase empty;
    empty.LoadFromMemory({});
    EXPECT_EQ(AudioManager::CheckSoundTables(empty).size(), 1u);
}

TEST_F(AudioTest, ManagerReadsTheSharedTableAfterItsOwnEntries) {
    SoundTable shared{{Sound("win", 9), Sound("thunder", 1)}};
    audio->soundTable = &shared;
    Begin();
    EXPECT_EQ(audio->FindAudio("win")->AudioClip.Length, 2);
    audio->PlaySkillSound("thunder", false);
    EXPECT_EQ(ClipOf(audio->skillAudioSources[0]), "thunder");
}

// ---- Vibration ----

enum class Buzz { Strong, Weak, Pattern, Duration, Cancel };

struct VibrationCase {
    const char* label;
    bool hasVibrator;
    bool isMobile;
    bool switchOn;
    PhoneOs platform;
    Buzz action;
    // Expected calls on the motor: vibrate(ms), pattern, default, cancel.
    int vibrate;
    long duration;
    int pattern;
    int defaults;
    int cancels;
};

void PrintTo(const VibrationCase& c, std::ostream* os) {
    static const char* const buzzes[] = {"strong", "weak", "pattern", "75 ms", "cancel"};
    static const char* const platforms[] = {"other", "Android", "iOS"};
    *os << c.label << ": " << buzzes[static_cast<int>(c.action)] << " on "
        << platforms[static_cast<int>(c.platform)] << (c.hasVibrator ? "" : " without a vibrator")
        << (c.isMobile ? "" : ", not mobile") << (c.switchOn ? "" : ", switched off")
        << "; vibrate " << c.vibrate << " (" << c.duration << " ms), pattern " << c.pattern
        << ", default " << c.defaults << ", cancel " << c.cancels;
}

class VibrationTest : public ::testing::TestWithParam<VibrationCase> {};

TEST_P(VibrationTest, DoesWhatThePlatformAndSwitchesAllow) {
    const VibrationCase& c = GetParam();
    engine::World world;
    auto owned = std::make_unique<engine::SilentHaptics>();
    engine::SilentHaptics* motor = owned.get();
    motor->hasVibrator = c.hasVibrator;
    motor->isMobile = c.isMobile;
    world.System<engine::HapticsSystem>().SetDevice(std::move(owned));
    VibrationManager::platform = PhoneOs::NONE;
    engine::GameObject::Create("Vibration")->AddComponent<VibrationManager>();
    // Read into a local: GCC's UBSan misjudges a reference bound straight to a thread_local.
    const PhoneOs detected = VibrationManager::platform;
    EXPECT_EQ(detected, PhoneOs::ANDROID);
    EXPECT_EQ(VibrationManager::IsVibrationSupported(), c.hasVibrator && c.isMobile);

    VibrationManager::platform = c.platform;
    VibrationManager::IsVibration = c.switchOn;
    switch (c.action) {
        case Buzz::Strong:
            VibrationManager::VibrateStrong();
            break;
        case Buzz::Weak:
            VibrationManager::VibrateWeak();
            break;
        case Buzz::Pattern:
            VibrationManager::VibratePattern();
            break;
        case Buzz::Duration:
            VibrationManager::Vibrate(75);
            break;
        case Buzz::Cancel:
            VibrationManager::Cancel();
            break;
    }
    EXPECT_EQ(motor->vibrateCalls, c.vibrate);
    if (c.vibrate) {
        EXPECT_EQ(motor->lastDuration, c.duration);
    }
    EXPECT_EQ(motor->patternCalls, c.pattern);
    if (c.pattern) {
        EXPECT_EQ(motor->lastPattern, (std::vector<long>{0, 50, 50, 50}));
        EXPECT_EQ(motor->lastRepeat, -1);
    }
    EXPECT_EQ(motor->defaultCalls, c.defaults);
    EXPECT_EQ(motor->cancelCalls, c.cancels);
    VibrationManager::IsVibration = false;
}

constexpr auto A = PhoneOs::ANDROID;
INSTANTIATE_TEST_SUITE_P(
    Cases, VibrationTest,
    ::testing::Values(
        VibrationCase{"android_strong", true, true, true, A, Buzz::Strong, 1, 450, 0, 0, 0},
        VibrationCase{"android_weak", true, true, true, A, Buzz::Weak, 1, 200, 0, 0, 0},
        VibrationCase{"android_duration", true, true, true, A, Buzz::Duration, 1, 75, 0, 0, 0},
        VibrationCase{"android_pattern", true, true, true, A, Buzz::Pattern, 0, 0, 1, 0, 0},
        VibrationCase{"android_cancel", true, true, true, A, Buzz::Cancel, 0, 0, 0, 0, 1},
        VibrationCase{"switch_off", true, true, false, A, Buzz::Strong, 0, 0, 0, 0, 0},
        VibrationCase{"switch_off_cancel", true, true, false, A, Buzz::Cancel, 0, 0, 0, 0, 0},
        VibrationCase{"not_mobile", true, false, true, A, Buzz::Pattern, 0, 0, 0, 0, 0},
        VibrationCase{"no_vibrator", false, true, true, A, Buzz::Weak, 0, 0, 0, 0, 0},
        VibrationCase{"ios", true, true, true, PhoneOs::IOS, Buzz::Strong, 0, 0, 0, 0, 0},
        VibrationCase{"ios_pattern", true, true, true, PhoneOs::IOS, Buzz::Pattern, 0, 0, 0, 0, 0},
        VibrationCase{"other_strong", true, true, true, PhoneOs::NONE, Buzz::Strong, 0, 0, 0, 1, 0},
        VibrationCase{"other_pattern", true, true, true, PhoneOs::NONE, Buzz::Pattern, 0, 0, 0, 1,
                      0},
        VibrationCase{"other_cancel", true, true, true, PhoneOs::NONE, Buzz::Cancel, 0, 0, 0, 0,
                      0}),
    case_names::Labelled<VibrationCase>);

}  // namespace
