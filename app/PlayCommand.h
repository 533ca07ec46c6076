#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle play [--level N | --endless | --tutorial] [--seed S] [--autoplay POLICY]
// [--screenshot-at SECONDS FILE] [--shot-dir DIR --shot-every SECONDS] [--quit-after SECONDS]
// [--stats] [--stress N] [--dump FILE|-]`. Without a mode it plays the player's furthest
// campaign level.
int RunPlayCommand(const Cli& cli);

}  // namespace brindle_app
