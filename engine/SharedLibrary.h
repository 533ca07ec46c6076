#pragma once

#include <span>
#include <type_traits>

namespace engine {

// One function a loader looks up in a library, and the pointer it is stored in.
class LibrarySymbol {
public:
    template <class F>
    requires std::is_function_v<F> LibrarySymbol(const char* name, F*& into)
        : name_(name), into_(&into), store_([](void* slot, void* found) {
              *static_cast<F**>(slot) = reinterpret_cast<F*>(found);
          }) {}

    const char* Name() const { return name_; }
    void Store(void* found) const { store_(into_, found); }

private:
    const char* name_;
    void* into_;
    void (*store_)(void*, void*);
};

// Opens the library `file` (by its soname, as the dynamic loader searches) and fills every pointer
// of `table`. False when the library is not there or lacks one of the names: the library is then
// closed again and the caller is to use none of the pointers. Once every name is found the library
// stays open for the rest of the run, so the pointers never dangle.
bool OpenLibrary(const char* file, std::span<const LibrarySymbol> table);

// The table of a library's functions a loader passes calls on to: `Table` has a `bool loaded` and
// a `Symbols()` that lists its pointers. Filled the first time any thread asks, then kept; without
// the library `loaded` stays false, which the loader's functions answer as the library reports a
// failure.
template <class Table>
const Table& LoadOnce(const char* file) {
    static const Table table = [file] {
        Table t{};
        const auto symbols = t.Symbols();
        t.loaded = OpenLibrary(file, symbols);
        return t;
    }();
    return table;
}

}  // namespace engine
