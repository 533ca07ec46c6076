/*
 * Resolves a library's table entry by entry; pointers stored before a missing name stay set after
 * the close, so only the return value tells whether they are usable.
 */
#include "engine/SharedLibrary.h"

#include <dlfcn.h>

namespace engine {

bool OpenLibrary(const char* file, std::span<const LibrarySymbol> table) {
    void* lib = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    for (const LibrarySymbol& symbol : table) {
        void* found = dlsym(lib, symbol.Name());
        if (!found) {
            dlclose(lib);
            return false;
        }
        symbol.Store(found);
    }
    return true;
}

}  // namespace engine
