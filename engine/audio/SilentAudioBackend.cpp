/*
 * Simulates playback with a state per channel and a clock instead of a device. Play stamps the
 * start time, and whether a clip has ended is worked out from the clock when asked, so no work is
 * needed each frame.
 */
#include "engine/audio/SilentAudioBackend.h"

namespace engine {

void SilentAudioBackend::Play(ChannelId channel, const AudioClip& clip, bool loop) {
    ChannelState& s = channels_[channel];
    s.clip = clip;
    s.loop = loop;
    s.started = true;
    s.startTime = clock_.unscaledTime;
    ++playCounts_[clip.Name];
    ++totalPlays_;
}

// Keeps the clip and its start time, so State still shows what played last.
void SilentAudioBackend::Stop(ChannelId channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) it->second.started = false;
}

bool SilentAudioBackend::IsPlaying(ChannelId channel) const {
    auto it = channels_.find(channel);
    if (it == channels_.end() || !it->second.started) return false;
    const ChannelState& s = it->second;
    // Comes before the loop test: a clip without length never counts as playing, even looped.
    if (s.clip.Length <= 0) return false;
    if (s.loop) return true;
    // A clip of Length 2 started at 10 plays until the clock reads 12.
    return clock_.unscaledTime - s.startTime < static_cast<double>(s.clip.Length);
}

void SilentAudioBackend::Release(ChannelId channel) {
    channels_.erase(channel);
}

const SilentAudioBackend::ChannelState* SilentAudioBackend::State(ChannelId channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

double SilentAudioBackend::PlayingTime(ChannelId channel) const {
    if (!IsPlaying(channel)) return 0;
    return clock_.unscaledTime - channels_.at(channel).startTime;
}

int SilentAudioBackend::PlayCount(const std::string& clipName) const {
    auto it = playCounts_.find(clipName);
    return it == playCounts_.end() ? 0 : it->second;
}

}  // namespace engine
