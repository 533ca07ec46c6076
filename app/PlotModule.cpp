// The charts are drawn in a module of their own, loaded on the first `--plot`: cairo and the
// font and image libraries it draws in are then never mapped or relocated by a sim or a sweep.
#include <dlfcn.h>

#include "app/BalancePlot.h"
#include "app/ModuleFile.h"

namespace brindle_app {

bool WriteBalancePlots(const BalanceResults& results, const std::string& dir, std::string& error) {
    static PlotModuleEntry entry = nullptr;
    if (!entry) {
        const std::string path = ModuleBesideProgram(PLOT_MODULE_FILE);
        // Never unloaded: the module's statics (cairo's caches) live until the program ends.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            error = "cannot load the chart module: " + std::string(why ? why : path.c_str());
            return false;
        }
        entry = reinterpret_cast<PlotModuleEntry>(dlsym(module, PLOT_MODULE_ENTRY));
        if (!entry) {
            error = path + " has no " + PLOT_MODULE_ENTRY;
            return false;
        }
    }
    return entry(results, dir, error);
}

}  // namespace brindle_app
