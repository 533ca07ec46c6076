#include "core/FrameDisplay.h"

namespace FrameDisplay {

namespace {
// Each balance worker is a thread of its own, and a test may run a headless match beside a shown
// one, so the switch is per thread.
thread_local bool shown = true;
}  // namespace

// Both defined beside the variable: a store through another library's reference to a
// thread-local of this one reads as a store through a null pointer to the undefined-behaviour
// checker.
bool Shown() {
    return shown;
}

void SetShown(bool value) {
    shown = value;
}

}  // namespace FrameDisplay
