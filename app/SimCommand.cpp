#include "app/SimCommand.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/MatchRunner.h"

namespace brindle_app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle sim: %s (see brindle sim --help)\n", problem.c_str());
    return 2;
}

}  // namespace

int RunSimCommand(const Cli& cli) {
    SimOptions options;
    const std::string level = cli.Get("level");
    if (level.empty()) return Usage("--level N|endless|tutorial is required");
    if (level == "endless" || cli.Has("endless")) {
        options.mode = SimOptions::Mode::Endless;
    } else if (level == "tutorial" || cli.Has("tutorial")) {
        options.mode = SimOptions::Mode::Tutorial;
    } else if (!ParseNumber(level, options.level) || options.level < 1) {
        return Usage("--level takes a campaign level from 1, endless or tutorial, not '" + level +
                     "'");
    }
    if (!cli.Has("seed")) return Usage("--seed S is required");
    if (!ParseNumber(cli.Get("seed"), options.seed))
        return Usage("--seed takes a whole number, not '" + cli.Get("seed") + "'");
    options.policy = cli.Get("policy", "first");
    const std::string speed = cli.Get("speed", "1");
    if (speed != "1" && speed != "2") return Usage("--speed takes 1 or 2, not '" + speed + "'");
    options.speed = speed == "2" ? 2 : 1;
    if (cli.Has("reached") &&
        (!ParseNumber(cli.Get("reached"), options.reachedLevelId) || options.reachedLevelId < 0))
        return Usage("--reached takes a level id, 0 or more");
    if (cli.Has("max-seconds") &&
        (!ParseNumber(cli.Get("max-seconds"), options.maxSeconds) || options.maxSeconds <= 0))
        return Usage("--max-seconds takes a positive number of game seconds");
    options.dataDir = ResolveDataDir(cli);
    options.saveDir = cli.saveDir;
    const bool json = cli.Has("json");
    if (cli.Has("progress")) {
        // Beside a JSON result the lines go to stderr, so that stdout stays one object.
        options.onProgress = [json](const std::string& line) {
            std::fprintf(json ? stderr : stdout, "%s\n", line.c_str());
            std::fflush(json ? stderr : stdout);
        };
    }

    MatchRunner runner(options);
    SimResult result;
    std::string error;
    if (!runner.Run(result, error)) {
        std::fprintf(stderr, "brindle sim: %s\n", error.c_str());
        return 1;
    }
    const std::string text = json ? runner.FormatJson(result) : runner.FormatText(result);
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (const std::string eventsPath = cli.Get("events"); cli.Has("events")) {
        std::ofstream out(eventsPath, std::ios::binary | std::ios::trunc);
        for (const std::string& line : result.events) out << line << "\n";
        if (!out) {
            std::fprintf(stderr, "brindle sim: could not write the events to '%s'\n",
                         eventsPath.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace brindle_app
