#pragma once

#include <set>
#include <string>
#include <string_view>

#include "engine/World.h"

namespace engine {

// Key presses for the test tools, by key name ("Space", "P", "F9", as the window backend names
// them). A press counts as "went down" from the moment the front end reports it until the end of
// the frame that follows, so every behaviour's Update of that frame sees it once.
class Keyboard final : public WorldSystem {
public:
    explicit Keyboard(World&) {}

    void Press(std::string keyName) { down_.insert(std::move(keyName)); }
    bool GetKeyDown(std::string_view keyName) const {
        return down_.find(std::string(keyName)) != down_.end();
    }
    // Most frames nothing went down; a test tool that polls can stop here.
    bool AnyKeyDown() const { return !down_.empty(); }
    void EndOfFrame() override { down_.clear(); }

private:
    std::set<std::string> down_;
};

}  // namespace engine
