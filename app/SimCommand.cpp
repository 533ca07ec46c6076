/*
 * Plays one match without a window and reports how it went. The options are taken either from a
 * replay file or from the command line, whose values are checked before the match is set up. When
 * a replay is played or recorded, the content is read into memory and hashed first, and a replay
 * with a different hash is refused. MatchRunner then plays the match, the result goes to stdout,
 * and the events and replay files follow if asked for. The exit status is 2 for a bad command
 * line, 1 for a failure and 0 when every part succeeded.
 */
#include "app/SimCommand.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/MatchRunner.h"
#include "app/Replay.h"

#include "app/TextFile.h"
#include "core/FrameDisplay.h"

namespace brindle_app {

namespace {

// Takes the text only when the whole of it is a number: "12x" stops from_chars before the end, and
// " 12" does not start at all. from_chars also reads "inf" and "nan" into a floating-point type,
// which the finite test refuses. A refused text such as "12x" may still have put 12 into `out`, so
// a caller must drop the value on false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Writes the timeline; false with `error` when any of it did not reach the file. The close is
// checked too: a full disk shows only when the buffered lines are flushed.
bool WriteEvents(const std::string& path, const std::vector<std::string>& events,
                 std::string& error) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = true;
    for (const std::string& line : events) {
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size() ||
            std::fputc('\n', out) == EOF) {
            ok = false;
            break;
        }
    }
    // The reason is taken before fclose, which may set errno anew.
    if (!ok) error = std::strerror(errno);
    // The file is closed even after a failed write; testing `ok` second keeps the first reason
    // instead of replacing it with the close's.
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        error = std::strerror(errno);
    }
    return ok;
}

// Returns 2, so that a script can tell a mistyped command line from a match that failed, which
// gives 1.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle sim: %s (see brindle sim --help)\n", problem.c_str());
    return 2;
}

}  // namespace

int RunSimCommand(const Cli& cli) {
    SimOptions options;
    std::optional<Replay> replay;
    if (cli.Has("replay")) {
        const std::string path = cli.Get("replay");
        std::string text, why;
        if (!ReadText(path, text, why)) {
            std::fprintf(stderr, "brindle sim: cannot read the replay '%s': %s\n", path.c_str(),
                         why.c_str());
            return 1;
        }
        replay = ParseReplay(text, why);
        if (!replay) {
            std::fprintf(stderr, "brindle sim: '%s' cannot be played: %s\n", path.c_str(),
                         why.c_str());
            return 1;
        }
        ReplayOptions(*replay, options);
    } else {
        const std::string level = cli.Get("level");
        if (level.empty()) return Usage("--level N|endless|tutorial is required");
        if (level == "endless") {
            options.mode = SimOptions::Mode::Endless;
        } else if (level == "tutorial") {
            options.mode = SimOptions::Mode::Tutorial;
        } else if (!ParseNumber(level, options.level) || options.level < 1) {
            // Refused here are "3x", which does not parse, and "0", which parses but lies below
            // the first level.
            return Usage("--level takes a campaign level from 1, endless or tutorial, not '" +
                         level + "'");
        }
        if (!cli.Has("seed")) return Usage("--seed S is required");
        if (!ParseNumber(cli.Get("seed"), options.seed))
            return Usage("--seed takes a whole number, not '" + cli.Get("seed") + "'");
        options.policy = cli.Get("policy", "first");
        const std::string speed = cli.Get("speed", "1");
        if (speed != "1" && speed != "2") return Usage("--speed takes 1 or 2, not '" + speed + "'");
        options.speed = speed == "2" ? 2 : 1;
        if (cli.Has("reached") && (!ParseNumber(cli.Get("reached"), options.reachedLevelId) ||
                                   options.reachedLevelId < 0))
            return Usage("--reached takes a level id, 0 or more");
        // The parse runs first, so the range is tested on a number that was really read: 0 is
        // refused, and LONGEST_MAX_SECONDS itself is still allowed.
        if (cli.Has("max-seconds") &&
            (!ParseNumber(cli.Get("max-seconds"), options.maxSeconds) || options.maxSeconds <= 0 ||
             options.maxSeconds > MatchRunner::LONGEST_MAX_SECONDS))
            return Usage("--max-seconds takes a positive number of game seconds, at most " +
                         std::to_string(static_cast<long long>(MatchRunner::LONGEST_MAX_SECONDS)));
        if (cli.Has("profile")) {
            options.profile = cli.Get("profile");
            if (options.profile.empty()) return Usage("--profile takes a profile name or file");
        }
    }
    options.dataDir = ResolveDataDir(cli);
    options.saveDir = cli.saveDir;
    // The program exits once the result is out.
    options.leaveAtExit = true;
    const bool json = cli.Has("json");
    if (cli.Has("progress")) {
        // Beside a JSON result the lines go to stderr, so that stdout stays one object.
        options.onProgress = [json](const std::string& line) {
            std::fprintf(json ? stderr : stdout, "%s\n", line.c_str());
            // stdout to a pipe or file is buffered in blocks, so each line is flushed to be seen
            // while the match still runs.
            std::fflush(json ? stderr : stdout);
        };
    }

    // A replay plays on the content it was made with, read once so that what is hashed is what
    // is played.
    std::map<std::string, std::string> files;
    std::string contentHash;
    if (replay || cli.Has("record")) {
        if (std::string why; !ReadContentFiles(options.dataDir, files, why)) {
            std::fprintf(stderr, "brindle sim: %s\n", why.c_str());
            return 1;
        }
        contentHash = ContentHash(files);
        // Only the address is handed over, so `files` is declared outside this block and ahead of
        // the runner, and outlives it.
        options.contentFiles = &files;
    }
    // Checked before the runner is built: on changed content the same inputs could lead to another
    // match.
    if (replay && replay->contentHash != contentHash) {
        std::fprintf(stderr,
                     "brindle sim: the replay '%s' was recorded with other content (content hash "
                     "%s, this content is %s); it cannot be played back on it\n",
                     cli.Get("replay").c_str(), replay->contentHash.c_str(), contentHash.c_str());
        return 1;
    }

    MatchRunner runner(options);
    SimResult result;
    std::string error;
    // Nothing of a sim is drawn.
    const FrameDisplay::Hidden hidden;
    if (!runner.Run(result, error)) {
        std::fprintf(stderr, "brindle sim: %s\n", error.c_str());
        return 1;
    }
    // Whatever was asked for is attempted; each part that did not get written is one line, and
    // any of them makes the run a failure.
    int status = 0;
    const std::string text = json ? runner.FormatJson(result) : runner.FormatText(result);
    // The flush is part of the test, because fwrite may only have filled the buffer.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "brindle sim: could not write the result: %s\n", std::strerror(errno));
        status = 1;
    }
    if (cli.Has("events")) {
        const std::string eventsPath = cli.Get("events");
        if (std::string why; !WriteEvents(eventsPath, result.events, why)) {
            std::fprintf(stderr, "brindle sim: could not write the events to '%s': %s\n",
                         eventsPath.c_str(), why.c_str());
            status = 1;
        }
    }
    if (cli.Has("record")) {
        // contentHash is filled whenever --record is given, by the reading above.
        const Replay made = MakeReplay(options, result, contentHash);
        const std::string recordPath = cli.Get("record");
        if (std::string why; !WriteTextFile(recordPath, WriteReplayJson(made), why)) {
            std::fprintf(stderr, "brindle sim: could not write the replay to '%s': %s\n",
                         recordPath.c_str(), why.c_str());
            status = 1;
        }
    }
    // A match that strayed from its replay still has its result printed above; the status turns it
    // into a failure.
    if (!result.replayError.empty()) {
        std::fprintf(stderr, "brindle sim: the match does not follow its replay: %s\n",
                     result.replayError.c_str());
        status = 1;
    }
    if (!result.saveError.empty()) {
        std::fprintf(stderr, "brindle sim: the save was not written: %s\n",
                     result.saveError.c_str());
        status = 1;
    }
    return status;
}

}  // namespace brindle_app
