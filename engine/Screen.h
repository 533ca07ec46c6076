#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace engine {

// The screen the game is shown on: its size in pixels (the front end keeps it current; headless
// runs keep the reference size) and the screen captures asked for. A capture can only be taken of
// a drawn frame, so requests wait until the front end has drawn and takes them.
class Screen final : public WorldSystem {
public:
    static constexpr int DEFAULT_WIDTH = 1920;
    static constexpr int DEFAULT_HEIGHT = 1080;

    // `ok` false with `error` when the file could not be written.
    using CaptureDone = std::function<void(bool ok, const std::string& error)>;
    struct CaptureRequest {
        std::string path;
        CaptureDone done;
    };

    explicit Screen(World&) {}

    int width() const { return width_; }
    int height() const { return height_; }
    void SetSize(int width, int height) {
        if (width > 0 && height > 0) width_ = width, height_ = height;
    }

    // The player's interface scale: widgets are laid out on a canvas this much smaller than its
    // reference, so they show this much larger and stay at their anchors. Never above the limit:
    // the largest scale at which the loaded screens still fit (what the content allows).
    float interfaceScale() const { return std::min(interfaceScale_, interfaceScaleLimit_); }
    float wantedInterfaceScale() const { return interfaceScale_; }
    float interfaceScaleLimit() const { return interfaceScaleLimit_; }
    void SetInterfaceScale(float scale) {
        if (scale > 0) interfaceScale_ = scale;
    }
    void SetInterfaceScaleLimit(float limit) {
        if (limit > 0) interfaceScaleLimit_ = limit;
    }

    void RequestCapture(std::string path, CaptureDone done) {
        requests_.push_back({std::move(path), std::move(done)});
    }
    // For the front end, after drawing: the requests so far, oldest first; it must answer each.
    std::vector<CaptureRequest> TakeCaptureRequests() { return std::exchange(requests_, {}); }
    std::size_t pendingCaptures() const { return requests_.size(); }

private:
    int width_ = DEFAULT_WIDTH;
    int height_ = DEFAULT_HEIGHT;
    float interfaceScale_ = 1;
    float interfaceScaleLimit_ = 1e9f;
    std::vector<CaptureRequest> requests_;
};

}  // namespace engine
