#include "engine/Packed.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t GRAIN = alignof(std::max_align_t);
// Larger objects are rare and gain nothing from lying side by side.
constexpr std::size_t LARGEST = 4096;
constexpr std::size_t CLASSES = LARGEST / GRAIN;
constexpr std::size_t BLOCK_BYTES = 256 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

using Arena = std::array<SizeClass, CLASSES>;

// Every block ever taken, held here so that memory still in use at exit is reachable.
struct Blocks {
    std::mutex lock;
    std::vector<std::unique_ptr<char[]>> all;
};

Blocks& AllBlocks() {
    static Blocks* blocks = new Blocks;
    return *blocks;
}

char* NewBlock() {
    auto block = std::unique_ptr<char[]>(new char[BLOCK_BYTES]);
    char* raw = block.get();
    Blocks& blocks = AllBlocks();
    std::lock_guard guard(blocks.lock);
    blocks.all.push_back(std::move(block));
    return raw;
}

Arena& ThreadArena(int kind) {
    thread_local std::array<Arena, packed_kind::COUNT> arenas{};
    return arenas[static_cast<std::size_t>(kind)];
}

std::size_t ClassOf(std::size_t size) {
    return (size + GRAIN - 1) / GRAIN - 1;
}

// An odd number of grains: objects at a stride of a power of two (a 504-byte fighter in 512-byte
// slots) would all fall on the same few cache sets and crowd each other out of the caches.
std::size_t StrideOf(std::size_t index) {
    const std::size_t grains = index + 1;
    return (grains % 2 == 0 ? grains + 1 : grains) * GRAIN;
}

}  // namespace

void* PackedAllocate(int kind, std::size_t size) {
    if (SANITIZED || size == 0 || size > LARGEST) return ::operator new(size);
    const std::size_t index = ClassOf(size);
    SizeClass& c = ThreadArena(kind)[index];
    if (FreeSlot* slot = c.free) {
        c.free = slot->next;
        return slot;
    }
    const std::size_t stride = StrideOf(index);
    if (static_cast<std::size_t>(c.end - c.next) < stride) {
        c.next = NewBlock();
        c.end = c.next + BLOCK_BYTES / stride * stride;
    }
    void* p = c.next;
    c.next += stride;
    return p;
}

void PackedFree(int kind, void* p, std::size_t size) {
    if (!p) return;
    if (SANITIZED || size == 0 || size > LARGEST) {
        ::operator delete(p);
        return;
    }
    SizeClass& c = ThreadArena(kind)[ClassOf(size)];
    c.free = new (p) FreeSlot{c.free};
}

}  // namespace engine
