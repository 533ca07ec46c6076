/*
 * Plays sounds by name: a request passes the player's switch, finds a channel, looks its name up
 * in the authored tables and starts the clip there. Awake decides which manager is live on its
 * thread; the others stay detached, and detached_ turns their play calls into nothing. Channels
 * are made once by EnsureChannels, which Start, the play calls and the switch event all go
 * through, so a sound asked for before Start still has a channel. The checks at the end work on
 * tables alone and need no live manager.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "core/GameValue.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/audio/AudioContent.h"
#include "engine/content/AssetRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Problem.h"
#include "engine/content/Schema.h"
#include "services/VibrationManager.h"

using Quarlow::TowerDefense::GAME_VALUE;
using Quarlow::TowerDefense::STATIC_VALUE;

namespace {

// Weak, so it owns nothing and reads as null once the manager is gone. Being thread_local, it
// gives each thread its own live manager.
thread_local engine::WeakRef<AudioManager> liveInstance;

// Without a player record yet (early start-up) the switches read as on, as in a new save.
bool SoundEnabled() {
    PlayerResources* p = PlayerResources::Instance.Get();
    return !p || p->EnableSound;
}

bool MusicEnabled() {
    PlayerResources* p = PlayerResources::Instance.Get();
    return !p || p->EnableMusic;
}

}  // namespace

void AudioData::Describe(engine::content::Schema<AudioData>& s) {
    s.Field("AudioName", &AudioData::AudioName).Required().NonEmpty();
    s.Field("AudioClip", &AudioData::AudioClip).Required();
}

void SoundTable::Describe(engine::content::Schema<SoundTable>& s) {
    s.Field("AudioDatas", &SoundTable::AudioDatas).Required().NonEmpty();
}

void AudioManager::Describe(engine::content::Schema<AudioManager>& s) {
    s.Field("audioDatas", &AudioManager::audioDatas);
    s.Field("soundTable", &AudioManager::soundTable);
    // EnsureChannels reads both counts once. Zero is allowed: that pool stays empty and PlayOnPool
    // drops every sound meant for it.
    s.Field("characterSourceCount", &AudioManager::characterSourceCount).Min(0).Max(64);
    s.Field("skillSourceCount", &AudioManager::skillSourceCount).Min(0).Max(64);
    s.Field("musicName", &AudioManager::musicName);
}

AudioManager* AudioManager::InstanceAccess::operator()() const {
    if (AudioManager* live = liveInstance.Get()) return live;
    static thread_local AudioManager standIn;
    return &standIn;
}

AudioManager* AudioManager::InstanceAccess::Get() const {
    return liveInstance.Get();
}

void AudioManager::Awake() {
    // The first manager to wake wins. A second one asks for its object to be destroyed and leaves
    // with detached_ still true, so its Start and OnEnable do nothing even if they run.
    if (AudioManager* live = liveInstance.Get(); live && live != this) {
        engine::Destroy(gameObject());
        return;
    }
    liveInstance = this;
    detached_ = false;
    engine::DontDestroyOnLoad(gameObject());
    // The listener holds a weak reference instead of this, so a call that comes after the manager
    // is gone does nothing.
    engine::WeakRef<AudioManager> self(this);
    sceneListener_ = world().scenes().AddActiveSceneChangedListener(
        [self](const std::string&, const std::string& to) {
            if (AudioManager* m = self.Get(); m && to == STATIC_VALUE::MAINMENU_SCENE)
                m->StopMatchSounds();
        });
}

void AudioManager::Start() {
    if (detached_) return;
    EnsureChannels();
    ApplySwitches();
    engine::AudioSource* bg = bgAudioSource.Get();
    // The isPlaying test leaves alone music that an earlier PlayBGSound has already started.
    if (bg && MusicEnabled() && !bg->isPlaying()) bg->Play();
}

void AudioManager::OnEnable() {
    if (!detached_) EventRegister::EventStart<CheckSoundMusicEvent>(this);
}

void AudioManager::OnDisable() {
    EventRegister::EventStop<CheckSoundMusicEvent>(this);
}

void AudioManager::OnDestroy() {
    // Zero means no listener: a duplicate never added one and has nothing to remove.
    if (sceneListener_ != 0) world().scenes().RemoveActiveSceneChangedListener(sceneListener_);
    sceneListener_ = 0;
    // A duplicate's end must not clear the entry of the live manager, hence the test.
    if (liveInstance.RefersTo(this)) liveInstance.Reset();
    detached_ = true;
}

void AudioManager::EnsureChannels() {
    // Without channelsMade_ each play call would add another set of channels. With the default
    // counts the one pass adds 14 sources: music, effect, 4 character and 8 skill.
    if (detached_ || channelsMade_ || !gameObject()) return;
    channelsMade_ = true;
    engine::GameObject* go = gameObject();

    engine::AudioSource* bg = go->AddComponent<engine::AudioSource>();
    // An unknown music name is logged and leaves the channel without a clip. The channel is made
    // all the same, so PlayBGSound can give it one later.
    if (const AudioData* music = Lookup(musicName)) bg->clip = music->AudioClip;
    bg->loop = true;
    bg->playOnAwake = true;
    bgAudioSource = bg;

    effectAudioSource = go->AddComponent<engine::AudioSource>();
    characterAudioSources.clear();
    for (int i = 0; i < characterSourceCount; ++i)
        characterAudioSources.emplace_back(go->AddComponent<engine::AudioSource>());
    skillAudioSources.clear();
    for (int i = 0; i < skillSourceCount; ++i)
        skillAudioSources.emplace_back(go->AddComponent<engine::AudioSource>());
}

const AudioData* AudioManager::FindAudio(std::string_view audioName) const {
    auto byName = [&](const AudioData& d) { return d.AudioName == audioName; };
    // An entry here hides a shared one of the same name. The result points into the vector, so it
    // holds only until that vector changes.
    if (auto it = std::find_if(audioDatas.begin(), audioDatas.end(), byName);
        it != audioDatas.end())
        return &*it;
    if (!soundTable) return nullptr;
    const auto& shared = soundTable->AudioDatas;
    auto it = std::find_if(shared.begin(), shared.end(), byName);
    return it == shared.end() ? nullptr : &*it;
}

const AudioData* AudioManager::Lookup(std::string_view audioName) {
    const AudioData* data = FindAudio(audioName);
    // emplace gives true only for a newly added name, so a missing sound asked for a hundred times
    // logs one line.
    if (!data && reportedMissing_.emplace(audioName).second)
        engine::Log::Warning("Sound not in the sound table: " + std::string(audioName));
    return data;
}

void AudioManager::PlayEffectSound(std::string_view audioName) {
    if (detached_ || !SoundEnabled()) return;
    EnsureChannels();
    const AudioData* data = Lookup(audioName);
    engine::AudioSource* source = effectAudioSource.Get();
    if (!data || !source) return;
    source->clip = data->AudioClip;
    source->Play();
    ClearUpSound();
}

void AudioManager::PlayCharacterSound(std::string_view audioName, bool isLoop) {
    EnsureChannels();
    PlayOnPool(characterAudioSources, audioName, isLoop);
}

void AudioManager::PlaySkillSound(std::string_view audioName, bool isLoop) {
    EnsureChannels();
    PlayOnPool(skillAudioSources, audioName, isLoop);
}

// Takes the first idle channel in pool order: with channels 0 and 1 playing, the sound goes to 2.
// The channel is sought before the name, so a full pool drops the request without reporting a
// missing name.
void AudioManager::PlayOnPool(std::vector<engine::WeakRef<engine::AudioSource>>& pool,
                              std::string_view audioName, bool isLoop) {
    if (detached_ || !SoundEnabled()) return;
    engine::AudioSource* free = nullptr;
    for (const auto& ref : pool) {
        engine::AudioSource* s = ref.Get();
        if (s && !s->isPlaying()) {
            free = s;
            break;
        }
    }
    if (!free) return;
    const AudioData* data = Lookup(audioName);
    if (!data) return;
    // Set on every use, because the channel still has the loop setting of its previous sound.
    free->loop = isLoop;
    free->clip = data->AudioClip;
    free->Play();
    // Has to follow Play: the chosen channel was idle until then, and clearing earlier would take
    // away the clip just given to it.
    ClearUpSound();
}

void AudioManager::PlayBGSound(std::string_view audioName) {
    // With music off the request is dropped, not kept for later: the channel still has its earlier
    // clip when the switch goes on again.
    if (detached_ || !MusicEnabled()) return;
    EnsureChannels();
    const AudioData* data = Lookup(audioName);
    engine::AudioSource* bg = bgAudioSource.Get();
    if (!data || !bg) return;
    bg->clip = data->AudioClip;
    bg->Play();
}

// The music channel is left out, so it keeps its clip while it is silent or switched off.
void AudioManager::ClearUpSound() {
    auto clearIdle = [](engine::AudioSource* s) {
        if (s && !s->isPlaying()) s->ClearClip();
    };
    for (const auto& ref : skillAudioSources) clearIdle(ref.Get());
    for (const auto& ref : characterAudioSources) clearIdle(ref.Get());
    clearIdle(effectAudioSource.Get());
}

// The event's content is not used. ApplySwitches reads both switches from the player record, so a
// repeated event just sets the same values again.
void AudioManager::OnEvent(CheckSoundMusicEvent) {
    if (detached_) return;
    EnsureChannels();
    ApplySwitches();
}

void AudioManager::ApplySwitches() {
    const bool sound = SoundEnabled();
    if (engine::AudioSource* bg = bgAudioSource.Get()) bg->SetEnabled(MusicEnabled());
    for (const auto& ref : characterAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->SetEnabled(sound);
    for (const auto& ref : skillAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->SetEnabled(sound);
    if (engine::AudioSource* e = effectAudioSource.Get()) e->SetEnabled(sound);
}

void AudioManager::StopMatchSounds() {
    for (const auto& ref : skillAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->Stop();
    for (const auto& ref : characterAudioSources)
        if (engine::AudioSource* s = ref.Get()) s->Stop();
    if (engine::AudioSource* e = effectAudioSource.Get()) e->Stop();
}

std::vector<std::string> AudioManager::FindMissingSounds(
    const std::vector<AudioData>& table, const std::vector<std::string_view>& extraNames) {
    std::vector<std::string> missing;
    auto check = [&](std::string_view name) {
        const bool present = std::any_of(table.begin(), table.end(),
                                         [&](const AudioData& d) { return d.AudioName == name; });
        // Two constants that share one absent clip give a single entry. Searching the result
        // itself keeps the order of first use, which a sorted set would lose.
        if (!present && std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.emplace_back(name);
    };
    for (const auto& sound : GAME_VALUE::SOUNDS) check(sound.Clip);
    for (std::string_view name : extraNames) check(name);
    return missing;
}

std::vector<engine::content::Problem> AudioManager::CheckSoundTables(
    const engine::content::ContentDatabase& db) {
    std::vector<engine::content::Problem> problems;
    const std::vector<SoundTable*> tables = db.All<SoundTable>();
    if (tables.empty()) {
        problems.push_back({"assets/audio/sounds.json", "", "no sound table (type SoundTable)"});
        return problems;
    }
    // Each table is judged alone: a name absent from two tables gives two problems, even if a
    // third has it. The managers' own audioDatas do not count here.
    for (const SoundTable* table : tables) {
        const std::string file = "assets/" + db.IdOf(typeid(SoundTable), table) + ".json";
        for (const std::string& name : FindMissingSounds(table->AudioDatas))
            problems.push_back(
                {file, "/data/AudioDatas", "missing the sound '" + name + "' that the game plays"});
    }
    return problems;
}

void AudioManager::RegisterContentTypes() {
    using engine::content::AssetRegistry;
    using engine::content::ComponentRegistry;
    engine::RegisterAudioComponents();
    // The Find test before each registration is what lets a repeated call pass without registering
    // a type twice.
    if (!AssetRegistry::Find("SoundTable")) AssetRegistry::Register<SoundTable>("SoundTable");
    if (!ComponentRegistry::Find("AudioManager"))
        ComponentRegistry::Register<AudioManager>("AudioManager");
    if (!ComponentRegistry::Find("VibrationManager"))
        ComponentRegistry::Register<VibrationManager>("VibrationManager");
}
