#pragma once

#include <cstdint>

namespace engine {

// A small, fast, seedable generator (xoshiro128**) whose sequence is the same on every machine.
class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);
    std::uint32_t NextU32();
    // Integer in [min, maxExclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // Float in [min, maxInclusive].
    float Range(float min, float maxInclusive);
    // Float in [0, 1].
    float Value();

private:
    std::uint32_t s_[4];
};

// The current game's two generators: the simulation's, for every draw that changes the match, and
// the cosmetic one, for anything that is only drawn or heard. Keeping them apart makes a seeded
// match replay exactly whether or not it is shown.
class Random {
public:
    static Rng& Sim();
    static Rng& Cosmetic();
};

}  // namespace engine
