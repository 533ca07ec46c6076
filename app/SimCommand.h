#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle sim --level N|endless|tutorial --seed S [--policy P] [--speed 1|2] [--json]
// [--progress] [--events FILE] [--max-seconds S] [--profile NAME|FILE] [--record FILE]`, or
// `brindle sim --replay FILE`.
int RunSimCommand(const Cli& cli);

}  // namespace brindle_app
