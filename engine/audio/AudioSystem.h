#pragma once

#include <memory>

#include "engine/World.h"
#include "engine/audio/AudioBackend.h"

namespace engine {

// The world's audio device. It starts with a silent backend; a front end with real sound installs
// its own before building scenes. Reached with world.System<AudioSystem>().
class AudioSystem final : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // Channels opened so far keep their ids; the new backend starts with all of them silent.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    AudioBackend::ChannelId OpenChannel() { return nextChannel_++; }
    void CloseChannel(AudioBackend::ChannelId channel) { backend_->Release(channel); }

    void EndOfFrame() override { backend_->FrameUpdate(); }

private:
    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    AudioBackend::ChannelId nextChannel_ = 1;
};

}  // namespace engine
