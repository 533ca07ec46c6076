/*
 * Plays clips through SDL_mixer. Open returns this backend or, if no device can be had, a silent
 * one, so the caller can go on either way. Play maps the engine's channel id to a mixer channel
 * and asks ChunkFor for the samples, which loads a file or renders a recipe once and caches the
 * result. Chunks live until the destructor.
 */
#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>

#include "engine/Log.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/Synth.h"

namespace engine {

namespace {

constexpr int DEVICE_RATE = 44100;
// Samples per mixing pass: about 23 ms at 44.1 kHz, short enough for a hit to feel immediate.
constexpr int DEVICE_BUFFER = 1024;
// Of MIX_MAX_VOLUME (128): headroom for the music, a boss and a few skills sounding at once.
constexpr int CHANNEL_VOLUME = 90;

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioBackend::Open(const Clock& clock,
                                                    std::vector<const SoundRecipeBook*> recipes,
                                                    std::string contentRoot) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No audio device, playing without sound: ") + SDL_GetError());
        return std::make_unique<SilentAudioBackend>(clock);
    }
    if (Mix_OpenAudio(DEVICE_RATE, AUDIO_S16SYS, 2, DEVICE_BUFFER) != 0) {
        Log::Warning(std::string("No audio device, playing without sound: ") + Mix_GetError());
        // Undoes the successful SDL_InitSubSystem, since no destructor will run to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudioBackend>(clock);
    }
    std::unique_ptr<SdlAudioBackend> backend(
        new SdlAudioBackend(std::move(recipes), std::move(contentRoot)));
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Recipes are rendered at the rate the device really got, which may differ from the one asked
    // for.
    backend->rate_ = frequency > 0 ? frequency : DEVICE_RATE;
    const char* driver = SDL_GetCurrentAudioDriver();
    backend->driver_ = driver ? driver : "";
    // SDL_mixer opens with 8 channels; MixerChannel adds them one by one instead.
    Mix_AllocateChannels(0);
    Log::Info("Sound on " + backend->driver_ + " at " + std::to_string(backend->rate_) + " Hz");
    return backend;
}

// Keeps only pointers to the books, which must outlive the backend because ChunkFor looks recipes
// up on first use.
SdlAudioBackend::SdlAudioBackend(std::vector<const SoundRecipeBook*> recipes,
                                 std::string contentRoot)
    : recipes_(std::move(recipes)), contentRoot_(std::move(contentRoot)) {}

// Order matters: channels stop before their chunks are freed, and chunks are freed before the
// mixer closes.
SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    // With a file the key holds both, so two clips of one name but different files stay apart.
    const std::string key = clip.File.empty() ? clip.Name : clip.Name + "\n" + clip.File;
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip.File.empty()) {
        const std::string path = (std::filesystem::path(contentRoot_) / clip.File).string();
        chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) Log::Warning("Sound file not loaded: " + path + " (" + Mix_GetError() + ")");
    } else if (const SoundRecipe* recipe = FindRecipe(recipes_, clip.Name)) {
        const std::vector<std::uint8_t> wav = Synth::ToWav(Synth::Render(*recipe, rate_), rate_);
        // The mixer decodes into memory of its own, so wav may go away afterwards; the 1 has it
        // free the SDL_RWops.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk)
            Log::Warning("Sound recipe not loaded: " + clip.Name + " (" + Mix_GetError() + ")");
    } else {
        Log::Warning("No recipe for the sound: " + clip.Name);
    }
    // A failure is cached as null too, so it is tried and logged once, not at every Play.
    chunks_.emplace(key, chunk);
    return chunk;
}

// Filling the cache ahead spares the first Play the loading or rendering.
bool SdlAudioBackend::Prepare(const AudioClip& clip) {
    return !clip.empty() && ChunkFor(clip) != nullptr;
}

// AudioSystem never hands out an id twice, but mixer indices are reused: after id 2 gives back
// index 1, the next new id can take it, its volume already set.
int SdlAudioBackend::MixerChannel(ChannelId channel) {
    if (auto it = mixerChannels_.find(channel); it != mixerChannels_.end()) return it->second;
    int index;
    if (!freeMixerChannels_.empty()) {
        index = freeMixerChannels_.back();
        freeMixerChannels_.pop_back();
    } else {
        index = allocatedMixerChannels_++;
        Mix_AllocateChannels(allocatedMixerChannels_);
        Mix_Volume(index, CHANNEL_VOLUME);
    }
    mixerChannels_.emplace(channel, index);
    return index;
}

// Callers must test for -1 before passing it on: to SDL_mixer it means all channels, so a Stop
// would silence everything.
int SdlAudioBackend::MixerChannelOf(ChannelId channel) const {
    auto it = mixerChannels_.find(channel);
    return it == mixerChannels_.end() ? -1 : it->second;
}

void SdlAudioBackend::Play(ChannelId channel, const AudioClip& clip, bool loop) {
    const int index = MixerChannel(channel);
    Mix_HaltChannel(index);
    // Recorded before the chunk is known, so ClipOf names the clip asked for even when it cannot
    // sound; the play count rises only on success.
    clips_[channel] = clip.Name;
    Mix_Chunk* chunk = clip.empty() ? nullptr : ChunkFor(clip);
    if (!chunk) return;
    if (Mix_PlayChannel(index, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("Sound not played: " + clip.Name + " (" + Mix_GetError() + ")");
        return;
    }
    ++playCounts_[clip.Name];
}

void SdlAudioBackend::Stop(ChannelId channel) {
    if (const int index = MixerChannelOf(channel); index >= 0) Mix_HaltChannel(index);
}

bool SdlAudioBackend::IsPlaying(ChannelId channel) const {
    const int index = MixerChannelOf(channel);
    return index >= 0 && Mix_Playing(index) != 0;
}

void SdlAudioBackend::Release(ChannelId channel) {
    const int index = MixerChannelOf(channel);
    if (index < 0) return;
    Mix_HaltChannel(index);
    mixerChannels_.erase(channel);
    clips_.erase(channel);
    freeMixerChannels_.push_back(index);
}

std::string SdlAudioBackend::ClipOf(ChannelId channel) const {
    auto it = clips_.find(channel);
    return it == clips_.end() ? std::string() : it->second;
}

int SdlAudioBackend::PlayCount(std::string_view clipName) const {
    auto it = playCounts_.find(clipName);
    return it == playCounts_.end() ? 0 : it->second;
}

int SdlAudioBackend::SoundingCount() const {
    return allocatedMixerChannels_ > 0 ? Mix_Playing(-1) : 0;
}

}  // namespace engine
