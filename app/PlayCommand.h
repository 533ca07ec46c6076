#pragma once

#include "app/Cli.h"

namespace brindle_app {

// `brindle play [--level N | --endless | --tutorial] [--seed S] [--autoplay POLICY]
// [--screenshot-at SECONDS FILE] [--shot-dir DIR --shot-every SECONDS] [--quit-after SECONDS]
// [--stats] [--stress N] [--dump FILE|-] [--no-save]`. Without a mode it plays the player's
// furthest campaign level. The save lives in the persistent data directory unless --no-save is
// given.
int RunPlayCommand(const Cli& cli);

}  // namespace brindle_app
