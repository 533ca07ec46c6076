/*
 * Tests an arena allocator by comparing the addresses it hands out: spacing within one kind and
 * size, reuse after a free, and release through a base pointer or from another thread. The address
 * checks run on fresh threads, so slots left by earlier tests cannot disturb the expected order.
 * They are skipped when ARENAS is false, while the cross-thread test compares no addresses and
 * runs either way.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Packed.h"

namespace {

using engine::PackedAllocate;
using engine::PackedFree;
namespace kind = engine::packed_kind;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ARENAS = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested rather than joined with && above, because a compiler without __has_feature could not
// parse the call.
constexpr bool ARENAS = false;
#else
constexpr bool ARENAS = true;
#endif
#else
constexpr bool ARENAS = true;
#endif

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

// Runs `body` on a thread of its own, whose arenas start empty.
template <class F>
void OnFreshThread(F body) {
    // Joining before the return keeps the caller's captured references valid and makes the
    // thread's writes visible afterwards.
    std::thread t(body);
    t.join();
}

struct Base : engine::PackedInArena<kind::FIGHTER> {
    virtual ~Base() = default;
    char payload[200] = {};
};
// The extra array makes the two types ask for different sizes under the same inherited kind.
struct Larger : Base {
    char more[300] = {};
};

TEST(PackedArenaTest, ObjectsOfOneSizeFollowEachOtherAtAnOddNumberOfGrains) {
    if (!ARENAS) GTEST_SKIP() << "address sanitizer builds use the general heap";
    // 504 bytes (a fighter's size) would sit in 512-byte slots: every one on the same cache sets.
    for (std::size_t size : {24u, 224u, 328u, 504u}) {
        OnFreshThread([size] {
            std::vector<void*> made;
            for (int i = 0; i < 50; ++i) made.push_back(PackedAllocate(kind::GAME_OBJECT, size));
            const std::uintptr_t stride = Address(made[1]) - Address(made[0]);
            EXPECT_GE(stride, size);
            EXPECT_LT(stride, size + 48);
            EXPECT_EQ(stride % 16, 0u);
            // For 504 bytes the checks above leave 512, 528 and 544; only 528, which is 33 grains,
            // is odd.
            EXPECT_EQ(stride / 16 % 2, 1u) << "size " << size;
            for (std::size_t i = 0; i < made.size(); ++i) {
                EXPECT_EQ(Address(made[i]) % alignof(std::max_align_t), 0u);
                if (i > 0) {
                    EXPECT_EQ(Address(made[i]) - Address(made[i - 1]), stride) << i;
                }
            }
            for (void* p : made) PackedFree(kind::GAME_OBJECT, p, size);
        });
    }
}

TEST(PackedArenaTest, KindsAndSizesKeepApartAndFreedMemoryIsReusedForItsOwnSize) {
    if (!ARENAS) GTEST_SKIP() << "address sanitizer builds use the general heap";
    OnFreshThread([] {
        // Made turn about, each kind still lies in order at its own stride.
        std::vector<void*> figures, handles;
        for (int i = 0; i < 20; ++i) {
            figures.push_back(PackedAllocate(kind::FIGURE, 328));
            handles.push_back(PackedAllocate(kind::HANDLE, 328));
        }
        for (std::size_t i = 1; i < figures.size(); ++i) {
            EXPECT_EQ(Address(figures[i]) - Address(figures[i - 1]),
                      Address(figures[1]) - Address(figures[0]));
            EXPECT_EQ(Address(handles[i]) - Address(handles[i - 1]),
                      Address(handles[1]) - Address(handles[0]));
        }
        void* freed = figures[7];
        PackedFree(kind::FIGURE, freed, 328);
        // The near misses come first, another kind and then another size; the exact match goes
        // last because it takes the slot.
        EXPECT_NE(PackedAllocate(kind::HANDLE, 328), freed);
        EXPECT_NE(PackedAllocate(kind::FIGURE, 100), freed);
        EXPECT_EQ(PackedAllocate(kind::FIGURE, 328), freed);
    });
}

TEST(PackedArenaTest, DeletingThroughTheBaseGivesTheMemoryBackToTheDerivedSize) {
    if (!ARENAS) GTEST_SKIP() << "address sanitizer builds use the general heap";
    OnFreshThread([] {
        Base* larger = new Larger;
        void* where = larger;
        delete larger;
        // Base is allocated first: had the delete returned the block under Base's size, this
        // request could pick it up.
        auto base = std::make_unique<Base>();
        EXPECT_NE(static_cast<void*>(base.get()), where);
        auto again = std::make_unique<Larger>();
        EXPECT_EQ(static_cast<void*>(again.get()), where);
    });
}

TEST(PackedArenaTest, MemoryMadeOnOneThreadMayBeFreedOnAnother) {
    std::vector<std::unique_ptr<Base>> made;
    OnFreshThread([&made] {
        for (int i = 0; i < 1000; ++i) made.push_back(std::make_unique<Base>());
    });
    for (auto& m : made) m->payload[0] = 1;
    OnFreshThread([&made] { made.clear(); });
    EXPECT_TRUE(made.empty());
    // Large sizes and the standard library's allocator take the same ways.
    std::vector<int, engine::PackedAllocator<int, kind::FIGURE_TRACKS>> numbers(5000, 7);
    // allocate_shared rebinds the allocator to a block holding the object and its reference
    // counts, so it asks for more than sizeof(Larger).
    auto shared = std::allocate_shared<Larger>(engine::PackedAllocator<Larger, kind::HANDLE>{});
    EXPECT_EQ(numbers.back(), 7);
    EXPECT_EQ(shared->more[0], 0);
}

}  // namespace
