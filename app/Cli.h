#pragma once

#include <string>
#include <vector>

namespace brindle_app {

// The command line after the global options were taken out.
struct Cli {
    std::vector<std::string> words;  // command, sub-command and positional arguments, in order
    std::vector<std::pair<std::string, std::string>> options;  // --name value (value may be empty)
    bool help = false;
    std::string dataDir;
    std::string saveDir;

    bool Has(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback = "") const;
};

// Flags that never take a value; every other --flag takes the next word (or --flag=value).
Cli ParseCli(int argc, char** argv, const std::vector<std::string>& switches);

// The content root: --data, else $BRINDLE_DATA_DIR, else the data folder beside the binary's
// source tree.
std::string ResolveDataDir(const Cli& cli);

}  // namespace brindle_app
