#pragma once

#include <cstddef>

namespace engine {

// Memory for the objects a crowd is made of (game objects, fighters, figures), handed out in
// order from large blocks of one kind each: the frame loops visit the objects of a kind in the
// order they were made, and with them lying side by side in that order those visits walk memory
// forwards at a fixed stride instead of jumping between unrelated heap blocks.
//
// One arena per kind and thread, and within it one list per size class, so that the objects of
// one class lie at a fixed stride. Freed memory goes back to the freeing thread's list for its
// size and is reused; blocks are never given back to the system.
namespace packed_kind {
constexpr int GAME_OBJECT = 0;
constexpr int FIGURE = 1;
constexpr int FIGHTER = 2;
constexpr int HANDLE = 3;
constexpr int FIGURE_TRACKS = 4;
constexpr int COUNT = 5;
}  // namespace packed_kind

void* PackedAllocate(int kind, std::size_t size);
void PackedFree(int kind, void* p, std::size_t size);

// Base that gives a class (and what derives from it) the arena of `Kind`. The deleting destructor
// of the most derived class passes its own size, so derived classes of another size share the
// arena but not the size class.
template <int Kind>
struct PackedInArena {
    static void* operator new(std::size_t size) { return PackedAllocate(Kind, size); }
    static void operator delete(void* p, std::size_t size) { PackedFree(Kind, p, size); }
};

// The same memory for what the standard library allocates (std::allocate_shared).
template <class T, int Kind>
struct PackedAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PackedAllocator<U, Kind>;
    };
    PackedAllocator() = default;
    template <class U>
    PackedAllocator(const PackedAllocator<U, Kind>& /*other*/) {}
    T* allocate(std::size_t n) { return static_cast<T*>(PackedAllocate(Kind, n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { PackedFree(Kind, p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PackedAllocator<U, Kind>& /*other*/) const {
        return true;
    }
};

}  // namespace engine
