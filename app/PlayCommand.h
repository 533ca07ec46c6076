#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle play [--level N | --endless | --tutorial] [--seed S] [--autoplay POLICY]
// [--screenshot-at SECONDS FILE] [--quit-after SECONDS] [--stats]`.
int RunPlayCommand(const Cli& cli);

}  // namespace brindle_app
