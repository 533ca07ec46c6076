#pragma once

#include <cstdint>

#include "core/FrameDisplay.h"
#include "engine/Behaviour.h"
#include "engine/World.h"

namespace Quarlow::UI {

// For a behaviour whose frame call only keeps the screen up to date: on a thread whose frames are
// never shown, drops that call for the rest of the behaviour's life and says so (the caller then
// returns). Every behaviour still called is one more the frame loop stops at; a headless HUD of
// such calls spread over its widgets makes the loop step through it eight at a time.
inline bool DropUnshownFrameCall(engine::Behaviour& self, std::uint8_t call) {
    if (FrameDisplay::Shown()) return false;
    self.world().SkipFrameCall(&self, call);
    return true;
}

}  // namespace Quarlow::UI
