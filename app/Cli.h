#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace brindle_app {

// One option a command accepts, named without its dashes.
struct OptionSpec {
    enum class Kind {
        Value,   // --name VALUE or --name=VALUE
        Switch,  // --name; --name=false (or no, off, 0) turns it off again
        Pair,    // --name FIRST SECOND
    };
    OptionSpec(std::string name, Kind kind = Kind::Value, std::vector<std::string> choices = {})
        : name(std::move(name)), kind(kind), choices(std::move(choices)) {}

    std::string name;
    Kind kind;
    // When not empty, the only values the option takes.
    std::vector<std::string> choices;
};

// What a command (or a sub-command: "save show") takes after its name. A command may have
// sub-commands and run on its own too ("balance", "balance merge"): list it before them.
struct CommandSpec {
    CommandSpec(std::string name, std::vector<OptionSpec> options,
                std::vector<std::string> positionals = {}, std::size_t requiredPositionals = 0,
                std::vector<std::vector<std::string>> exclusive = {}, bool lastTakesMany = false)
        : name(std::move(name)),
          options(std::move(options)),
          positionals(std::move(positionals)),
          requiredPositionals(requiredPositionals),
          exclusive(std::move(exclusive)),
          lastTakesMany(lastTakesMany) {}

    std::string name;
    std::vector<OptionSpec> options;
    // Positional words in order; the ones after `requiredPositionals` may be left out.
    std::vector<std::string> positionals;
    std::size_t requiredPositionals;
    // Options of which at most one may be given.
    std::vector<std::vector<std::string>> exclusive;
    // The last positional takes every word left ("merge FILES..."), each one a word of its own.
    bool lastTakesMany;
};

// The command line once parsed.
struct Cli {
    std::vector<std::string> words;  // command, sub-command and positional arguments, in order
    std::vector<std::pair<std::string, std::vector<std::string>>> options;  // given options only
    bool help = false;
    std::string dataDir;
    std::string saveDir;

    bool Has(const std::string& name) const;
    // The option's (first) value.
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    std::vector<std::string> Values(const std::string& name) const;
};

struct CliParse {
    Cli cli;
    // Empty when the line is well formed; otherwise what is wrong with it.
    std::string error;
    // The command the error is about ("sim"); empty for the global part of the line.
    std::string command;
};

// Parses `brindle [GLOBAL OPTIONS] COMMAND [SUB-COMMAND] [OPTIONS] [WORDS]`. The global options
// (--data, --save-dir, --help) may stand anywhere; anything a command does not take is an error.
CliParse ParseCli(int argc, char** argv, const std::vector<CommandSpec>& commands);

// The content root: --data, else $BRINDLE_DATA_DIR, else the data folder beside the binary's
// source tree.
std::string ResolveDataDir(const Cli& cli);

}  // namespace brindle_app
