// The SDL_mixer backend on SDL's "disk" audio driver, which writes the mixed output to a file
// instead of a sound card: every sound the game plays is really heard, and silence is silent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/Events.h"
#include "core/GameValue.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/content/ContentDatabase.h"
#include "services/AudioManager.h"

namespace fs = std::filesystem;

namespace {

// The tests judge the mixer backend in two ways: by what it says of itself (the clip on a channel,
// play counts, how many sound) and by the loudest sample found in the file the driver writes. The
// fixture's members set the driver's environment before SetUp opens the backend, which then
// belongs to the world's audio system while the tests keep a plain pointer to it. Two tests go
// through the manager, with the player's switches deciding what may sound, and one works on
// channels directly. The last stands outside the fixture and asks for a driver that does not
// exist.
constexpr float FRAME = 1.0f / 60.0f;
// 16-bit stereo, as the backend opens the device.
constexpr int BYTES_PER_FRAME = 4;

// A file that cannot be opened gives an empty text, not an error.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Other tests of this binary start `brindle` and must not inherit the driver chosen here.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied before setenv runs, since the pointer getenv gave may no longer hold the old
        // value afterwards.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        // An empty old_ is taken as "was not set", so the variable is removed rather than left as
        // an empty text.
        if (old_.empty()) {
            ::unsetenv(name_);
        } else {
            ::setenv(name_, old_.c_str(), 1);
        }
    }
    // A copy would put the old value back a second time, at the end of its own life.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Kept as a pointer, so the name must outlive this object; the callers pass literals.
    const char* name_;
    std::string old_;
};

// The driver's file is removed after the world (and with it the device) is gone.
struct OutputFile {
    // The process id keeps test processes that run side by side in one directory from writing the
    // same file.
    fs::path path = fs::current_path() / ("sdl-audio-" + std::to_string(::getpid()) + ".raw");
    ~OutputFile() {
        // With an error code a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove(path, ec);
    }
};

class SdlAudio : public ::testing::Test {
protected:
    // The order matters: driverFile takes its path from output, and since members go in reverse,
    // the environment is put back before the file is removed.
    OutputFile output;
    ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
    ScopedEnv driverFile{"SDL_DISKAUDIOFILE", output.path.string()};
    engine::content::ContentDatabase db;
    std::unique_ptr<engine::World> world;
    // Not owned: the audio system holds the backend, so this pointer is good only until TearDown
    // resets the world.
    engine::SdlAudioBackend* sdl = nullptr;
    PlayerResources* player = nullptr;
    AudioManager* audio = nullptr;

    void SetUp() override {
        AudioManager::RegisterContentTypes();
        const fs::path dir = fs::path(BRINDLE_DATA_DIR) / "assets" / "audio";
        ASSERT_TRUE(
            db.LoadFromMemory({{"assets/audio/sounds.json", ReadText(dir / "sounds.json")},
                               {"assets/audio/recipes.json", ReadText(dir / "recipes.json")}}));
        world = std::make_unique<engine::World>();
        auto backend = engine::SdlAudioBackend::Open(
            world->clock(), {db.Get<engine::SoundRecipeBook>("audio/recipes")}, BRINDLE_DATA_DIR);
        // Open gives a silent backend when there is no device, so the cast tells which one came
        // back. It is taken before the move below, which leaves `backend` empty.
        sdl = dynamic_cast<engine::SdlAudioBackend*>(backend.get());
        ASSERT_NE(sdl, nullptr) << "SDL's disk audio driver did not open";
        ASSERT_EQ(sdl->driver(), "disk");
        world->System<engine::AudioSystem>().SetBackend(std::move(backend));
        player = engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
    }

    void TearDown() override { world.reset(); }

    // The manager as the game makes it; its first frame starts the music if music is on.
    void StartManager() {
        audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // Set before the frame below, because the music that frame may start is looked up by name.
        audio->soundTable = db.Get<SoundTable>("audio/sounds");
        world->Frame(FRAME);
    }

    // The event comes after both fields, so that its handlers find the new values. Called before
    // StartManager, it settles whether the first frame starts the music.
    void SetSwitches(bool sound, bool music) {
        player->EnableSound = sound;
        player->EnableMusic = music;
        CheckSoundMusicEvent::Trigger();
    }

    // The loudest sample of the next `seconds` the driver writes, after `skip` seconds of it
    // (what was mixed before a change may still be on its way).
    int LoudestOfNext(double seconds, double skip = 0) {
        std::error_code ec;
        const auto rate = static_cast<std::uintmax_t>(sdl->rate());
        const std::uintmax_t now = fs::exists(output.path) ? fs::file_size(output.path, ec) : 0;
        // The cast drops any part of a sample frame before the bytes are counted: at a rate of
        // 48000, a skip of 0.1 gives 4800 frames, or 19200 bytes.
        const std::uintmax_t from =
            now + static_cast<std::uintmax_t>(skip * rate) * BYTES_PER_FRAME;
        const std::uintmax_t bytes = static_cast<std::uintmax_t>(seconds * rate) * BYTES_PER_FRAME;
        // A driver that stalls fails the test after ten seconds instead of hanging it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fs::file_size(output.path, ec) < from + bytes) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the audio driver stopped writing";
                // ADD_FAILURE does not return by itself. -1 is no possible peak, so it cannot pass
                // for silence, which is 0.
                return -1;
            }
            world->Frame(FRAME);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(output.path, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        // Two bytes a sample, left and right in turn, so the peak is taken over both sides
        // together.
        std::vector<std::int16_t> samples(bytes / 2);
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
        int peak = 0;
        for (std::int16_t s : samples) peak = std::max(peak, std::abs(int{s}));
        return peak;
    }
};

TEST_F(SdlAudio, EverySoundTheGamePlaysSoundsItsOwnClip) {
    StartManager();
    ASSERT_TRUE(audio->bgAudioSource && audio->effectAudioSource);
    EXPECT_TRUE(audio->bgAudioSource->isPlaying());
    EXPECT_EQ(sdl->ClipOf(audio->bgAudioSource->channel()), "bgm");

    // The default music is played here as an effect too, beside each clip the game's sound table
    // names.
    std::vector<std::string_view> names{AudioManager::DEFAULT_MUSIC};
    for (const auto& s : Quarlow::TowerDefense::GAME_VALUE::SOUNDS) names.push_back(s.Clip);
    engine::AudioSource& effect = *audio->effectAudioSource;
    for (std::string_view name : names) {
        SCOPED_TRACE(std::string(name));
        const AudioData* data = audio->FindAudio(name);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(sdl->Prepare(data->AudioClip));
        // Compared with the count before, not with 1: the music has already started once, and a
        // clip may stand in the table more than once.
        const int before = sdl->PlayCount(data->AudioClip.Name);
        audio->PlayEffectSound(name);
        // The same effect source plays each name, so its channel must now hold the newest clip.
        EXPECT_EQ(sdl->ClipOf(effect.channel()), data->AudioClip.Name);
        EXPECT_EQ(sdl->PlayCount(data->AudioClip.Name), before + 1);
        EXPECT_TRUE(effect.isPlaying());
    }
    // Full scale is 32768, so 1000 is about 3% of it: well above silence without asking for a
    // certain loudness.
    EXPECT_GT(LoudestOfNext(0.2), 1000);
}

TEST_F(SdlAudio, NothingSoundsWhileSoundIsOffAndNothingIsReplayedWhenItComesBack) {
    // Music is off from the start, so the counts below are of effects alone.
    SetSwitches(true, false);
    StartManager();
    EXPECT_FALSE(audio->bgAudioSource->isPlaying());
    audio->PlaySkillSound("firewall", true);
    EXPECT_EQ(sdl->SoundingCount(), 1);
    EXPECT_GT(LoudestOfNext(0.2, 0.05), 1000);

    SetSwitches(false, false);
    // The sound that was playing is cut off by the switch, not left to run out.
    EXPECT_EQ(sdl->SoundingCount(), 0);
    audio->PlayEffectSound("win");
    audio->PlaySkillSound("thunder", false);
    audio->PlayCharacterSound("boss1_appear", false);
    EXPECT_EQ(sdl->SoundingCount(), 0);
    // Exactly 0, not just quiet; the 0.1 seconds skipped let through what was mixed before the
    // switch.
    EXPECT_EQ(LoudestOfNext(0.3, 0.1), 0);

    SetSwitches(true, false);
    // Requests made while sound was off are dropped, not held: nothing starts now, and the play
    // counts stay at 0.
    EXPECT_EQ(sdl->SoundingCount(), 0);
    EXPECT_EQ(sdl->PlayCount("win"), 0);
    EXPECT_EQ(sdl->PlayCount("thunder"), 0);
    audio->PlayEffectSound("win");
    EXPECT_EQ(sdl->SoundingCount(), 1);
    EXPECT_GT(LoudestOfNext(0.3, 0.05), 1000);
}

TEST_F(SdlAudio, ReleasedChannelsAreReusedAndAClipWithNoSoundPlaysNothing) {
    engine::AudioSystem& system = world->System<engine::AudioSystem>();
    const engine::AudioClip hit{"enemy_hit1", "", 0.3f};
    const auto a = system.OpenChannel();
    const auto b = system.OpenChannel();
    // One clip on two channels at once counts as two sounds.
    sdl->Play(a, hit, false);
    sdl->Play(b, hit, true);
    EXPECT_EQ(sdl->SoundingCount(), 2);
    system.CloseChannel(a);
    EXPECT_EQ(sdl->SoundingCount(), 1);
    EXPECT_EQ(sdl->ClipOf(a), "");
    const auto c = system.OpenChannel();
    sdl->Play(c, hit, false);
    // b and the newly opened c; the closed channel no longer counts.
    EXPECT_EQ(sdl->SoundingCount(), 2);
    sdl->Stop(b);
    EXPECT_FALSE(sdl->IsPlaying(b));

    const engine::AudioClip unknown{"no_such_sound", "", 1};
    EXPECT_FALSE(sdl->Prepare(unknown));
    // b was stopped above, so if it played now, the unknown clip would be the cause.
    sdl->Play(b, unknown, false);
    EXPECT_FALSE(sdl->IsPlaying(b));
    EXPECT_EQ(sdl->PlayCount("no_such_sound"), 0);
}

TEST(SdlAudioFallback, WithoutADeviceTheGameGoesOnSilentlyAfterOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    engine::World world;
    // Made before Open, so that the line written there is caught.
    engine::LogCapture log;
    auto backend = engine::SdlAudioBackend::Open(world.clock(), {}, BRINDLE_DATA_DIR);
    ASSERT_NE(backend, nullptr);
    EXPECT_NE(dynamic_cast<engine::SilentAudioBackend*>(backend.get()), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    // Searching from position 0 for a match at 0 asks whether the text starts so; what follows the
    // colon is left free.
    EXPECT_EQ(log.Lines()[0].text.rfind("No audio device, playing without sound: ", 0), 0u)
        << log.Lines()[0].text;
    backend->Play(1, engine::AudioClip{"win", "", 3.2f}, false);
    EXPECT_TRUE(backend->IsPlaying(1));  // the silent device still keeps time
}

}  // namespace
