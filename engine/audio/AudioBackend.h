#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine {

// The audio device as the game's channels see it: each channel plays one clip at a time, once or
// looped. Channels are numbered by the audio system; a backend keeps per-channel state for the ids
// it is given and forgets a channel on Release.
class AudioBackend {
public:
    using ChannelId = std::uint32_t;

    virtual ~AudioBackend() = default;

    // Starts `clip` from its beginning, cutting off whatever the channel was playing.
    virtual void Play(ChannelId channel, const AudioClip& clip, bool loop) = 0;
    virtual void Stop(ChannelId channel) = 0;
    // Playing until a clip played once has run its length; a looped clip plays until stopped.
    virtual bool IsPlaying(ChannelId channel) const = 0;
    virtual void Release(ChannelId channel) = 0;
    // Once per frame, after the game's updates.
    virtual void FrameUpdate() {}
};

}  // namespace engine
