#include <cstdio>

#include "app/Commands.h"

namespace brindle_app {

int RunDataCommand(const Cli& cli) {
    (void)cli;
    std::fprintf(stderr, "brindle data: not available in this build yet\n");
    return 2;
}

}  // namespace brindle_app
