#pragma once

#include <string>

#include "app/Balance.h"

namespace brindle_app {

// Writes the sweep's charts into `dir` (made when missing), each as PNG and SVG: "win_rate" and
// "stars" by level with a line per policy, and "damage_share" with a bar per skill. False with
// `error` when a file could not be written.
bool WriteBalancePlots(const BalanceResults& results, const std::string& dir, std::string& error);

}  // namespace brindle_app
