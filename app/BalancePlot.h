#pragma once

#include <string>

#include "app/Balance.h"

namespace brindle_app {

// Writes the sweep's charts into `dir` (made when missing), each as PNG and SVG: "win_rate" and
// "stars" by level with a line per policy, and "damage_share" with a bar per skill. False with
// `error` when a file could not be written or the chart module did not load.
bool WriteBalancePlots(const BalanceResults& results, const std::string& dir, std::string& error);

// The charts are drawn with cairo in a module beside the program, loaded on first use; this is
// its drawing, which only the module carries.
inline constexpr const char* PLOT_MODULE_FILE = "brindle-plot.so";
inline constexpr const char* PLOT_MODULE_ENTRY = "brindle_plot_write";
using PlotModuleEntry = bool (*)(const BalanceResults& results, const std::string& dir,
                                 std::string& error);
bool DrawBalancePlots(const BalanceResults& results, const std::string& dir, std::string& error);

}  // namespace brindle_app
