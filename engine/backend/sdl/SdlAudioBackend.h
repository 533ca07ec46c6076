#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Time.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SoundRecipe.h"

struct Mix_Chunk;

namespace engine {

// The game's channels on SDL_mixer. A clip sounds from its file when it names one (relative to
// the content folder), else from the recipe of its name; either is made once, on first play, and
// kept. Each channel id gets a mixer channel of its own while it is open.
class SdlAudioBackend final : public AudioBackend {
public:
    // Opens the default audio device (SDL_AUDIODRIVER chooses the driver). When none opens, writes
    // one log line and returns the silent backend, so the game goes on without sound.
    static std::unique_ptr<AudioBackend> Open(const Clock& clock,
                                              std::vector<const SoundRecipeBook*> recipes,
                                              std::string contentRoot);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Play(ChannelId channel, const AudioClip& clip, bool loop) override;
    void Stop(ChannelId channel) override;
    bool IsPlaying(ChannelId channel) const override;
    void Release(ChannelId channel) override;

    // Makes the clip's sound now rather than on its first play; false (logged once per clip)
    // when it has neither a readable file nor a recipe.
    bool Prepare(const AudioClip& clip);
    // The clip the channel last started, empty when it never played or was released.
    std::string ClipOf(ChannelId channel) const;
    // How often a clip was started with a sound to play.
    int PlayCount(std::string_view clipName) const;
    // Mixer channels sounding at this moment, over all channel ids.
    int SoundingCount() const;
    int rate() const { return rate_; }
    const std::string& driver() const { return driver_; }

private:
    SdlAudioBackend(std::vector<const SoundRecipeBook*> recipes, std::string contentRoot);
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int MixerChannel(ChannelId channel);
    int MixerChannelOf(ChannelId channel) const;

    std::vector<const SoundRecipeBook*> recipes_;
    std::string contentRoot_;
    int rate_ = 0;
    std::string driver_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: the clip has no sound
    std::unordered_map<ChannelId, int> mixerChannels_;
    std::unordered_map<ChannelId, std::string> clips_;
    std::vector<int> freeMixerChannels_;
    int allocatedMixerChannels_ = 0;
    std::map<std::string, int, std::less<>> playCounts_;
};

}  // namespace engine
