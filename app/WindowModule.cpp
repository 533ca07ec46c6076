#include "app/WindowModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "app/ModuleFile.h"

namespace brindle_app {

int RunWindowFrontEnd(const Cli& cli) {
    const std::string path = ModuleBesideProgram(WINDOW_MODULE_FILE);
    // RTLD_NOW: a symbol missing from the program shows here, not halfway through a match.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        std::fprintf(stderr, "brindle play: cannot load the window front end: %s\n",
                     why ? why : path.c_str());
        return 1;
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(module, WINDOW_MODULE_ENTRY));
    if (!entry) {
        std::fprintf(stderr, "brindle play: %s has no %s\n", path.c_str(), WINDOW_MODULE_ENTRY);
        dlclose(module);
        return 1;
    }
    // Never unloaded: exit-time destructors of the window's statics live in the module.
    return entry(cli);
}

}  // namespace brindle_app
