#pragma once

#include "app/Cli.h"

namespace brindle_app {

// The window front end (`brindle play`) lives in a module next to the program, loaded only when
// a window is wanted: the headless commands then start without the dynamic loader mapping and
// relocating SDL and the many libraries it draws in.
inline constexpr const char* WINDOW_MODULE_FILE = "brindle-window.so";
inline constexpr const char* WINDOW_MODULE_ENTRY = "brindle_window_play";
using WindowModuleEntry = int (*)(const Cli& cli);

// Loads the module and runs the play command in it; 1 with a message on stderr when the module is
// missing or does not load.
int RunWindowFrontEnd(const Cli& cli);

}  // namespace brindle_app
