#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle data check [DIR]`.
int RunDataCommand(const Cli& cli);

}  // namespace brindle_app
