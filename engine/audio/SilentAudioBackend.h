#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "engine/Time.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing aloud but keeps what a device would: which clip each channel plays, since when,
// and whether it has ended. Sound runs on real time, so clips keep playing while the game is
// paused; the clock read is the world's unscaled time.
class SilentAudioBackend final : public AudioBackend {
public:
    struct ChannelState {
        AudioClip clip;
        bool loop = false;
        bool started = false;  // Play called and Stop not since
        double startTime = 0;
    };

    explicit SilentAudioBackend(const Clock& clock) : clock_(clock) {}

    void Play(ChannelId channel, const AudioClip& clip, bool loop) override;
    void Stop(ChannelId channel) override;
    bool IsPlaying(ChannelId channel) const override;
    void Release(ChannelId channel) override;

    // Null for a channel that never played.
    const ChannelState* State(ChannelId channel) const;
    // Seconds the channel's current clip has been playing, 0 when it is not playing.
    double PlayingTime(ChannelId channel) const;
    // How often each clip name was started on any channel since the backend was made.
    int PlayCount(const std::string& clipName) const;
    int TotalPlayCount() const { return totalPlays_; }

private:
    const Clock& clock_;
    std::unordered_map<ChannelId, ChannelState> channels_;
    std::map<std::string, int, std::less<>> playCounts_;
    int totalPlays_ = 0;
};

}  // namespace engine
