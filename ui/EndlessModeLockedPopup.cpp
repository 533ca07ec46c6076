/*
 * Writes the notice from the unlock state read at each enable, then schedules its own closing.
 */
#include "ui/EndlessModeLockedPopup.h"

#include "ui/ModeSelect.h"

namespace Quarlow::UI {

namespace {

constexpr const char* HIDE_ACTION = "ClosePopup";

}  // namespace

void EndlessModeLockedPopup::OnEnable() {
    const bool open = IsEndlessUnlocked();
    if (engine::Text* text = lockText.Get()) text->text = open ? "Unlocked" : "Locked";
    if (engine::Text* text = reqText.Get())
        text->text = open ? "You reached level 10" : "You need to reach level 10";
    // A close left pending by an earlier showing would cut this one short, so it is cancelled
    // before the new 3 seconds start.
    CancelInvoke(HIDE_ACTION);
    Invoke(HIDE_ACTION, SHOW_SECONDS, [this] { ClosePopup(); });
}

void EndlessModeLockedPopup::ClosePopup() {
    Close();
}

}  // namespace Quarlow::UI
