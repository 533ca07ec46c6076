#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brindle_app {

// The matches of a sweep: every level × policy × seed, in that order.
struct BalanceSweep {
    std::vector<int> levels;
    std::vector<std::string> policies;
    std::vector<std::uint64_t> seeds;
    int speed = 1;
    // The player who plays every match; empty: a fresh player who has just reached the level.
    // BY_LEVEL: each level as the shipped profile whose `Levels` hold it (the player who meets it).
    std::string profile;
    static constexpr const char* BY_LEVEL = "by-level";
    // Which part of the sweep: matches i with i % shardCount == shardIndex - 1. Taking every N-th
    // rather than a block spreads the slow late levels evenly over the shards.
    int shardIndex = 1;
    int shardCount = 1;

    std::size_t TotalMatches() const { return levels.size() * policies.size() * seeds.size(); }
};

// One match's result, as much of it as the report needs.
struct BalanceMatch {
    int level = 0;
    std::string policy;
    std::uint64_t seed = 0;
    // "won", "lost", "timeout", or "error" with `error` set.
    std::string outcome;
    std::string error;
    int stars = 0;
    double matchSeconds = 0;
    int towerLevel = 0;
    int towerHealth = 0;
    int towerMaxHealth = 0;
    // The skills taken, each once, by id.
    std::vector<int> owned;
    // Damage by source (0: the tower and others).
    std::map<int, long long> damage;
};

// The results of a sweep or of one of its shards.
struct BalanceResults {
    BalanceSweep sweep;
    std::string contentHash;
    // Skill names by id, for the report.
    std::map<int, std::string> skillNames;
    std::vector<BalanceMatch> matches;
};

struct BalanceRunOptions {
    std::string dataDir;
    // Workers; 0: one per core.
    int threads = 0;
    // Called from the calling thread as matches finish.
    std::function<void(std::size_t done, std::size_t total)> onProgress;
};

// Plays the sweep's shard: each worker thread runs whole matches in worlds of its own, over the
// content read once. A match's result depends on its level, policy, seed and profile only, never
// on the worker count or the order. False with `error` when the sweep cannot start.
bool RunBalance(const BalanceSweep& sweep, const BalanceRunOptions& options,
                BalanceResults& results, std::string& error);

// For each level of the sweep, the profile that plays it: the sweep's own, or with BY_LEVEL the
// profile of data/profiles whose `Levels` hold the level. False with `error` when a level has
// none or two.
bool ProfilesByLevel(const BalanceSweep& sweep, const std::string& dataDir,
                     std::map<int, std::string>& byLevel, std::string& error);

// Shard results as a file `MergeBalance` reads back.
std::string WriteBalanceResults(const BalanceResults& results);
std::optional<BalanceResults> ParseBalanceResults(const std::string& text, std::string& error);
// Joins the shards of one sweep into the results a single run gives; false with `error` when they
// are of different sweeps or content, or a shard is missing or given twice.
bool MergeBalance(std::vector<BalanceResults> shards, BalanceResults& merged, std::string& error);

// The report: per level and policy (win rate, mean stars, match time, tower level, health left,
// timeouts) and per skill (how often taken, damage share, wins when owned).
std::string FormatBalanceText(const BalanceResults& results);
std::string FormatBalanceJson(const BalanceResults& results);
std::string FormatBalanceCsv(const BalanceResults& results);

}  // namespace brindle_app
