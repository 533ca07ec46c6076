#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace engine::content {
class ContentDatabase;
}

namespace brindle_app {

// One button of the level-up choice as the headless player sees it.
struct SimOffer {
    std::string button;
    // What the button gives; null when the popup does not say.
    const Quarlow::TowerDefense::SkillData* skill = nullptr;
};

// What the player knows when choosing.
struct SimPickContext {
    float towerHealthFraction = 1;
    int towerLevel = 0;
    // Picks taken so far this match, in order (null: a pick whose skill was not known).
    std::vector<const Quarlow::TowerDefense::SkillData*> picked;
};

// Chooses one of the level-up offers. Random draws come from the policy's own generator, seeded
// with the match seed, so that a policy never moves the match's own draws.
class SimPolicy {
public:
    enum class Kind { First, Random, Greedy, Script };

    // "first", "random", "greedy" or "script:ID,ID,..." (the first listed skill on offer, else
    // greedy); nullopt with `error` set otherwise.
    static std::optional<SimPolicy> Parse(const std::string& text, std::uint64_t seed,
                                          std::string* error);

    // False with `error` when the script names a skill the content does not have: such a
    // script could never take what it asks for and would quietly play greedy.
    bool KnowsItsSkills(const engine::content::ContentDatabase& db, std::string* error) const;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }

    // Index into `offers` (which is not empty).
    std::size_t Choose(const std::vector<SimOffer>& offers, const SimPickContext& context);

    // The greedy policy's value of one offer; higher is better, below 0 useless.
    static double GreedyScore(const SimOffer& offer, const SimPickContext& context);

private:
    static std::size_t GreedyPick(const std::vector<SimOffer>& offers,
                                  const SimPickContext& context);

    // The policy's stream is offset from the match's, which is seeded with the same number.
    SimPolicy(Kind kind, std::string name, std::uint64_t seed)
        : kind_(kind), name_(std::move(name)), rng_(seed ^ 0x9E3779B97F4A7C15ull) {}

    Kind kind_;
    std::string name_;
    engine::Rng rng_;
    std::vector<int> script_;
    std::size_t picks_ = 0;
};

}  // namespace brindle_app
