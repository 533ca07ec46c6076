#include "app/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace brindle_app {

namespace {

// The module sits beside the program wherever it was built or installed.
std::string ModulePath() {
    std::string exe(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    if (n <= 0) return WINDOW_MODULE_FILE;
    exe.resize(static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) +
           WINDOW_MODULE_FILE;
}

}  // namespace

int RunWindowFrontEnd(const Cli& cli) {
    const std::string path = ModulePath();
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
