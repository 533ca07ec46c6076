#pragma once

#include "engine/Behaviour.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace content {
template <class T>
class Schema;
}  // namespace content

// One playback channel: holds at most one clip, plays it once or looped. Disabling the behaviour
// switches the channel off: it stops and ignores Play until enabled again. A channel marked
// `playOnAwake` starts its clip whenever it becomes enabled (how the music resumes when switched
// back on).
class AudioSource : public Behaviour {
public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;

    ~AudioSource() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Starts the clip from its beginning, cutting off what was playing. Does nothing without a clip
    // or while switched off.
    void Play();
    void Stop();
    bool isPlaying() const;
    bool HasClip() const { return !clip.empty(); }
    void ClearClip() { clip = AudioClip{}; }

    AudioBackend::ChannelId channel() const { return channel_; }

private:
    void Close();

    AudioBackend::ChannelId channel_ = 0;  // 0: no channel yet
};

// Authored fields (engine/audio/AudioContent.cpp).
void Describe(content::Schema<AudioSource>& s);

}  // namespace engine
