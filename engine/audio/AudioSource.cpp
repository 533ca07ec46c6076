/*
 * Ties a behaviour's life cycle to one channel of the world's audio system: Awake opens it, and
 * playback goes to whichever backend is installed at the time of the call. While the id is 0,
 * before Awake and after OnDestroy, playback calls have no effect.
 */
#include "engine/audio/AudioSource.h"

#include "engine/World.h"
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::~AudioSource() = default;

void AudioSource::Awake() {
    if (channel_ == 0) channel_ = world().System<AudioSystem>().OpenChannel();
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Close();
}

void AudioSource::Play() {
    if (channel_ == 0 || !isActiveAndEnabled() || clip.empty()) return;
    world().System<AudioSystem>().backend().Play(channel_, clip, loop);
}

void AudioSource::Stop() {
    if (channel_ == 0) return;
    world().System<AudioSystem>().backend().Stop(channel_);
}

bool AudioSource::isPlaying() const {
    if (channel_ == 0) return false;
    return world().System<AudioSystem>().backend().IsPlaying(channel_);
}

// Zeroing the id keeps a second Close from releasing the channel twice.
void AudioSource::Close() {
    if (channel_ == 0) return;
    world().System<AudioSystem>().CloseChannel(channel_);
    channel_ = 0;
}

}  // namespace engine
