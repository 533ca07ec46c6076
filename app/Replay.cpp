/*
 * Turns a finished match into a JSON text and back into options that play it again, and
 * fingerprints the game content it was played on. ReadContentFiles gathers the content files into
 * a map, ContentHash reduces that map to a short text, and MakeReplay stores it beside the options
 * and results of the match. WriteReplayJson and ParseReplay are a matched pair: a key or mode name
 * changed in one must change in the other, with the version raised. ReplayOptions then loads a
 * parsed replay into SimOptions.
 */
#include "app/Replay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace brindle_app {

// Adds to `files` without clearing it, so pass an empty map if the hash is to cover this folder
// alone. On failure the map may already hold some of the files.
bool ReadContentFiles(const std::string& dataDir, std::map<std::string, std::string>& files,
                      std::string& error) {
    namespace fs = std::filesystem;
    // The error_code overloads report trouble through `ec` instead of throwing, so failures can
    // come back as `error`.
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec)) {
        error = "no content folder " + dataDir;
        return false;
    }
    for (const char* dir : {"assets", "templates", "scenes"}) {
        const fs::path base = fs::path(dataDir) / dir;
        // Each of the three subfolders is optional: a missing one adds nothing and is no error.
        if (!fs::is_directory(base, ec)) continue;
        fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied,
                                            ec);
        // A failed increment sets `ec` and ends the loop, so the check after the loop is what
        // tells a broken listing from a finished one.
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Copying through rdbuf() does not change the state of `in`, so an empty file passes
            // and is stored as empty text, while a file that could not be opened is reported here.
            if (!in.good() && !in.eof()) {
                error = "cannot read " + it->path().string();
                return false;
            }
            // The key is relative to the data folder and uses forward slashes: with dataDir
            // "data", the file data/assets/levels.json becomes "assets/levels.json". The hash
            // covers these keys, so it does not depend on where the folder lies.
            files[it->path().lexically_relative(dataDir).generic_string()] = text.str();
        }
        if (ec) {
            error = "cannot list " + base.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::string ContentHash(const std::map<std::string, std::string>& files) {
    // FNV-1a over name, a separator, length and bytes of each file in name order; the length
    // keeps "ab"+"c" apart from "a"+"bc".
    std::uint64_t h = 0xcbf29ce484222325ull;
    // `h` is captured by reference, so successive calls continue one running hash. Each byte is
    // xored in before the multiplication, which wraps at 64 bits, and the result therefore depends
    // on the order of the bytes.
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 0x100000001b3ull;
        }
    };
    // std::map iterates in key order, so the order in which the files were found on disk has no
    // effect.
    for (const auto& [name, text] : files) {
        mix(name.data(), name.size());
        const std::uint64_t size = text.size();
        mix(&size, sizeof size);
        mix(text.data(), text.size());
    }
    // Sixteen digits and the terminating zero; %016llx pads small values with leading zeros, so
    // the length is constant.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

namespace {

// These names are the ones ParseReplay accepts. Campaign leaves the switch by break and shares the
// final return, which also gives the function a result for a value outside the enum.
const char* ModeName(SimOptions::Mode mode) {
    switch (mode) {
        case SimOptions::Mode::Endless:
            return "endless";
        case SimOptions::Mode::Tutorial:
            return "tutorial";
        case SimOptions::Mode::Campaign:
            break;
    }
    return "campaign";
}

}  // namespace

// ordered_json keeps the keys in the order they are set here. The function has no error result:
// profile text that is not JSON makes the parse below throw to the caller.
std::string WriteReplayJson(const Replay& r) {
    nlohmann::ordered_json j;
    j["brindle_replay"] = Replay::VERSION;
    j["content_hash"] = r.contentHash;
    j["mode"] = ModeName(r.mode);
    j["level"] = r.level;
    j["seed"] = r.seed;
    j["policy"] = r.policy;
    j["speed"] = r.speed;
    j["reached"] = r.reachedLevelId;
    j["max_seconds"] = r.maxSeconds;
    j["via_menu"] = r.viaMenu;
    // A new player's empty profile is written as null, which ParseReplay turns back into an empty
    // string. Otherwise the profile is nested as JSON rather than as a quoted string.
    if (r.profileJson.empty()) {
        j["profile"] = nullptr;
    } else {
        j["profile"] = nlohmann::ordered_json::parse(r.profileJson);
    }
    const engine::Clock& c = r.clock;
    j["clock"] = {{"time", c.time},
                  {"unscaled_time", c.unscaledTime},
                  {"fixed_time", c.fixedTime},
                  {"accumulator", c.accumulator},
                  {"delta_time", c.deltaTime},
                  {"unscaled_delta_time", c.unscaledDeltaTime},
                  {"time_scale", c.timeScale},
                  {"frame_count", c.frameCount},
                  {"fixed_step_count", c.fixedStepCount}};
    nlohmann::ordered_json inputs = nlohmann::ordered_json::array();
    // Each input carries only the fields of its kind: a "pick" adds button and skill_id, a "speed"
    // adds speed, and others have just step, time and kind.
    for (const SimInput& in : r.inputs) {
        nlohmann::ordered_json e;
        e["step"] = in.step;
        e["time"] = in.time;
        e["kind"] = in.kind;
        if (in.kind == "pick") {
            e["button"] = in.button;
            e["skill_id"] = in.skillId;
        } else if (in.kind == "speed") {
            e["speed"] = in.speed;
        }
        inputs.push_back(std::move(e));
    }
    j["inputs"] = std::move(inputs);
    return j.dump(1) + "\n";
}

std::optional<Replay> ParseReplay(const std::string& text, std::string& error) {
    // With exceptions turned off, malformed text yields a discarded value, which is tested next.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a replay (not a JSON object)";
        return std::nullopt;
    }
    try {
        if (!j.contains("brindle_replay")) {
            error = "not a replay (no brindle_replay version)";
            return std::nullopt;
        }
        // Checked before the other fields, so a replay with a different layout is refused for its
        // version and not for some missing key.
        if (j.at("brindle_replay").get<int>() != Replay::VERSION) {
            error = "a replay of version " + j.at("brindle_replay").dump() +
                    ", this build reads version " + std::to_string(Replay::VERSION);
            return std::nullopt;
        }
        Replay r;
        r.contentHash = j.at("content_hash").get<std::string>();
        const std::string mode = j.at("mode").get<std::string>();
        if (mode == "endless") {
            r.mode = SimOptions::Mode::Endless;
        } else if (mode == "tutorial") {
            r.mode = SimOptions::Mode::Tutorial;
        } else if (mode == "campaign") {
            r.mode = SimOptions::Mode::Campaign;
        } else {
            error = "unknown mode '" + mode + "'";
            return std::nullopt;
        }
        r.level = j.at("level").get<int>();
        r.seed = j.at("seed").get<std::uint64_t>();
        r.policy = j.at("policy").get<std::string>();
        r.speed = j.at("speed").get<int>();
        r.reachedLevelId = j.at("reached").get<int>();
        r.maxSeconds = j.at("max_seconds").get<double>();
        r.viaMenu = j.at("via_menu").get<bool>();
        // The key must be present even when its value is null. The dump is compact and sorts the
        // keys, so {"b":1,"a":2} comes back as {"a":2,"b":1}: the same data, but not necessarily
        // the same text.
        if (const nlohmann::json& profile = j.at("profile"); !profile.is_null()) {
            if (!profile.is_object()) {
                error = "the profile is not a JSON object";
                return std::nullopt;
            }
            r.profileJson = profile.dump();
        }
        if (r.speed != 1 && r.speed != 2) {
            error = "speed " + std::to_string(r.speed) + " is neither 1 nor 2";
            return std::nullopt;
        }
        if (r.level < 1 || r.maxSeconds < 0 || r.maxSeconds > MatchRunner::LONGEST_MAX_SECONDS) {
            error = "level or max_seconds out of range";
            return std::nullopt;
        }
        const nlohmann::json& c = j.at("clock");
        r.clock.time = c.at("time").get<double>();
        r.clock.unscaledTime = c.at("unscaled_time").get<double>();
        r.clock.fixedTime = c.at("fixed_time").get<double>();
        r.clock.accumulator = c.at("accumulator").get<double>();
        r.clock.deltaTime = c.at("delta_time").get<float>();
        r.clock.unscaledDeltaTime = c.at("unscaled_delta_time").get<float>();
        r.clock.timeScale = c.at("time_scale").get<float>();
        r.clock.frameCount = c.at("frame_count").get<std::uint64_t>();
        r.clock.fixedStepCount = c.at("fixed_step_count").get<std::uint64_t>();
        if (!std::isfinite(r.clock.time) || !std::isfinite(r.clock.accumulator) ||
            r.clock.accumulator < 0 || r.clock.timeScale < 0) {
            error = "the clock is out of range";
            return std::nullopt;
        }
        for (const nlohmann::json& e : j.at("inputs")) {
            SimInput in;
            in.step = e.at("step").get<std::uint64_t>();
            in.time = e.at("time").get<double>();
            in.kind = e.at("kind").get<std::string>();
            if (in.kind == "pick") {
                in.button = e.at("button").get<std::string>();
                in.skillId = e.at("skill_id").get<int>();
            } else if (in.kind == "speed") {
                in.speed = e.at("speed").get<int>();
                if (in.speed != 1 && in.speed != 2) {
                    error = "a speed input of " + std::to_string(in.speed);
                    return std::nullopt;
                }
            } else if (in.kind != "hero") {
                error = "unknown input kind '" + in.kind + "'";
                return std::nullopt;
            }
            // Steps may repeat but not fall: 10, 10, 12 is accepted, while 12 followed by 10 is
            // refused.
            if (!r.inputs.empty() && in.step < r.inputs.back().step) {
                error = "inputs out of order at step " + std::to_string(in.step);
                return std::nullopt;
            }
            r.inputs.push_back(std::move(in));
        }
        return r;
    } catch (const nlohmann::json::exception& e) {
        // at() and get() throw for an absent key or a wrong type; catching here turns all of those
        // into one message.
        error = std::string("a replay with a missing or mistyped field: ") + e.what();
        return std::nullopt;
    }
}

// The seed, reached level, profile, menu flag, clock and inputs come from the result of the match;
// the rest comes from the options it was started with.
Replay MakeReplay(const SimOptions& options, const SimResult& result,
                  const std::string& contentHash) {
    Replay made;
    made.contentHash = contentHash;
    made.mode = options.mode;
    made.level = options.level;
    made.seed = result.matchSeed;
    made.policy = options.policy;
    made.speed = options.speed;
    made.reachedLevelId = result.reachedLevelId;
    made.maxSeconds = options.maxSeconds;
    made.profileJson = result.profileJson;
    made.viaMenu = result.viaMenu;
    made.clock = result.matchClock;
    made.inputs = result.inputs;
    return made;
}

void ReplayOptions(const Replay& replay, SimOptions& options) {
    options.mode = replay.mode;
    options.level = replay.level;
    options.seed = replay.seed;
    options.policy = replay.policy;
    options.speed = replay.speed;
    options.reachedLevelId = replay.reachedLevelId;
    options.maxSeconds = replay.maxSeconds;
    // Cleared so that the profile is given by profileText alone.
    options.profile.clear();
    options.profileText = replay.profileJson;
    options.viaMenu = replay.viaMenu;
    options.startClock = replay.clock;
    // Points into `replay` without copying, so the replay must outlive the use of `options` and
    // its inputs must not change meanwhile. contentHash is not passed on; a caller that wants to
    // compare content reads it from the replay.
    options.replay = &replay.inputs;
}

}  // namespace brindle_app
