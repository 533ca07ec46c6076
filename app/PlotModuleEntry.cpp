// The one symbol the program looks up in the chart module.
#include <type_traits>

#include "app/BalancePlot.h"

extern "C" __attribute__((visibility("default"))) bool brindle_plot_write(
    const brindle_app::BalanceResults& results, const std::string& dir, std::string& error) {
    return brindle_app::DrawBalancePlots(results, dir, error);
}

// The program checks the entry's type against its own declaration.
static_assert(std::is_same_v<decltype(&brindle_plot_write), brindle_app::PlotModuleEntry>);
