#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine::content {
template <class T>
class Schema;
class ContentDatabase;
struct Problem;
}  // namespace engine::content

// One entry of the sound table: the name the game plays it by and its clip.
struct AudioData {
    std::string AudioName;
    engine::AudioClip AudioClip;

    static void Describe(engine::content::Schema<AudioData>& s);
};

// The authored sound table (data/assets/audio/sounds.json).
struct SoundTable {
    std::vector<AudioData> AudioDatas;

    static void Describe(engine::content::Schema<SoundTable>& s);
};

// Plays every sound of the game by name on one music channel, one effect channel and two pools of
// channels (monster voices, skill and shot sounds), obeying the player's sound and music switches.
// One per run: the first made becomes Instance and survives scene changes.
class AudioManager : public engine::Behaviour, public GameEventListener<CheckSoundMusicEvent> {
public:
    // The sound-table name of the music the music channel plays for the whole run.
    static constexpr std::string_view DEFAULT_MUSIC = "bgm";

    // `Instance()` is the live manager or, when there is none, a detached one that plays nothing,
    // so callers never need to check; `Instance.Get()` is the live manager or null.
    struct InstanceAccess {
        AudioManager* operator()() const;
        AudioManager* Get() const;
        AudioManager* operator->() const { return (*this)(); }
        explicit operator bool() const { return Get() != nullptr; }
    };
    static constexpr InstanceAccess Instance{};

    // Authored. Lookups read `audioDatas` first, then the shared table asset.
    std::vector<AudioData> audioDatas;
    const SoundTable* soundTable = nullptr;
    int characterSourceCount = 4;
    int skillSourceCount = 8;
    std::string musicName{DEFAULT_MUSIC};

    // Made once at start-up on this object; their number never changes afterwards.
    engine::WeakRef<engine::AudioSource> bgAudioSource;
    std::vector<engine::WeakRef<engine::AudioSource>> characterAudioSources;
    std::vector<engine::WeakRef<engine::AudioSource>> skillAudioSources;
    engine::WeakRef<engine::AudioSource> effectAudioSource;

    static void Describe(engine::content::Schema<AudioManager>& s);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Interface and match sounds; a new one cuts off the one playing.
    void PlayEffectSound(std::string_view audioName);
    // On the first idle channel of the pool; dropped when every channel is busy.
    void PlayCharacterSound(std::string_view audioName, bool isLoop);
    void PlaySkillSound(std::string_view audioName, bool isLoop);
    void PlayBGSound(std::string_view audioName);
    // Idle effect, character and skill channels let go of their clips.
    void ClearUpSound();

    // The sound or music switch changed.
    void OnEvent(CheckSoundMusicEvent eventType) override;

    // First entry with exactly this name, or null.
    const AudioData* FindAudio(std::string_view audioName) const;

    // Names the game plays (every sound constant and `extraNames`) that `table` lacks, in the
    // order of the constants; for the content check.
    static std::vector<std::string> FindMissingSounds(
        const std::vector<AudioData>& table,
        const std::vector<std::string_view>& extraNames = {DEFAULT_MUSIC});

    // One problem per sound the game plays that a loaded SoundTable lacks (and one when there is
    // no table at all), for `brindle data check`.
    static std::vector<engine::content::Problem> CheckSoundTables(
        const engine::content::ContentDatabase& db);

    // Registers "SoundTable" (asset), "AudioManager", "VibrationManager" and "AudioSource"
    // (components) with the content loader. Safe to call more than once.
    static void RegisterContentTypes();

private:
    // Channels are made on first need (Start at the latest), after the authored fields are set.
    void EnsureChannels();
    void PlayOnPool(std::vector<engine::WeakRef<engine::AudioSource>>& pool,
                    std::string_view audioName, bool isLoop);
    // Null after reporting a name the table lacks (once per name).
    const AudioData* Lookup(std::string_view audioName);
    void ApplySwitches();
    void StopMatchSounds();
    bool detached_ = true;  // not the live manager (a duplicate, or the stand-in)
    bool channelsMade_ = false;
    int sceneListener_ = 0;
    std::set<std::string, std::less<>> reportedMissing_;
};
