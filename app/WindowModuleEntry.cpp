// The one symbol the program looks up in the window module.
#include "app/PlayCommand.h"
#include "app/WindowModule.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int brindle_window_play(
    const brindle_app::Cli& cli) {
    return brindle_app::RunPlayCommand(cli);
}

// The program checks the entry's type against its own declaration.
static_assert(std::is_same_v<decltype(&brindle_window_play), brindle_app::WindowModuleEntry>);
