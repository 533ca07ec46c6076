#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/MatchRunner.h"

namespace brindle_app {

// The content a match was played on, as files ({"assets/levels.json": text}), read the way the
// content database reads a folder.
bool ReadContentFiles(const std::string& dataDir, std::map<std::string, std::string>& files,
                      std::string& error);
// A digest of every file's name and bytes (16 hex digits): two folders with the same hash play
// the same matches.
std::string ContentHash(const std::map<std::string, std::string>& files);

// Everything needed to play a match again: what was chosen before it and what the player did in
// it.
struct Replay {
    static constexpr int VERSION = 2;

    std::string contentHash;
    SimOptions::Mode mode = SimOptions::Mode::Campaign;
    int level = 1;
    std::uint64_t seed = 1;
    std::string policy;
    int speed = 1;
    int reachedLevelId = -1;
    double maxSeconds = 0;
    // The player's profile as JSON (empty: a new player), and whether the menu ran first.
    std::string profileJson;
    bool viaMenu = false;
    // The clock as the match's scene began to build.
    engine::Clock clock;
    std::vector<SimInput> inputs;
};

std::string WriteReplayJson(const Replay& replay);
// The replay of a match just played with these options.
Replay MakeReplay(const SimOptions& options, const SimResult& result,
                  const std::string& contentHash);
// Sets `options` to play `replay` again (its inputs stay in `replay`).
void ReplayOptions(const Replay& replay, SimOptions& options);
// nullopt with `error` when the text is not a replay this build reads.
std::optional<Replay> ParseReplay(const std::string& text, std::string& error);

}  // namespace brindle_app
