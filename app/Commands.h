#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle data check [DIR]`.
int RunDataCommand(const Cli& cli);

// `brindle save show FILE` and `brindle save write RECORD.json FILE`.
int RunSaveCommand(const Cli& cli);

// `brindle balance [--levels L] [--seeds S] [--policy P,...] ...` and
// `brindle balance merge FILES...`.
int RunBalanceCommand(const Cli& cli);

}  // namespace brindle_app
