#pragma once

// Whether the frames this thread runs are ever shown. A headless run (a sim, a balance worker)
// turns it off, and work whose only reader is the screen is skipped: where a widget sits over the
// field, the text of a running clock. Nothing a match decides may depend on it.
namespace FrameDisplay {

bool Shown();
void SetShown(bool shown);

// Turns frames off for its lifetime, then back to what they were.
class Hidden {
public:
    Hidden() : before_(Shown()) { SetShown(false); }
    ~Hidden() { SetShown(before_); }
    Hidden(const Hidden&) = delete;
    Hidden& operator=(const Hidden&) = delete;

private:
    bool before_;
};

}  // namespace FrameDisplay
