#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace engine {
class Keyboard;
}  // namespace engine

// The test tool that photographs the screen: its key writes the next numbered picture into the
// persistent data directory, P starts the numbering again.
class ScreenShot : public engine::Behaviour {
public:
    std::string fileType = "jpg";
    std::string captureKey = "Space";
    // Where the pictures go, below the persistent data directory; empty: the directory itself.
    std::string folder;
    int index = 0;
    // Takes one picture every frame while set.
    bool justCaptureIt = false;

    void Update() override;
    void Capture();
    // The file a picture with this number is written to.
    std::string FileName(int number) const;

private:
    // The world's keyboard, looked up once: it lives as long as the world.
    const engine::Keyboard* keys_ = nullptr;
};
