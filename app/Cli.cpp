#include "app/Cli.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace brindle_app {

bool Cli::Has(const std::string& name) const {
    return std::any_of(options.begin(), options.end(), [&](auto& o) { return o.first == name; });
}

std::string Cli::Get(const std::string& name, const std::string& fallback) const {
    for (auto it = options.rbegin(); it != options.rend(); ++it)
        if (it->first == name) return it->second;
    return fallback;
}

Cli ParseCli(int argc, char** argv, const std::vector<std::string>& switches) {
    Cli cli;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            cli.help = true;
            continue;
        }
        if (a.rfind("--", 0) != 0 || a.size() == 2) {
            cli.words.push_back(a);
            continue;
        }
        std::string name = a.substr(2), value;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else if (std::find(switches.begin(), switches.end(), name) == switches.end() &&
                   i + 1 < argc) {
            value = argv[++i];
        }
        if (name == "data") {
            cli.dataDir = value;
        } else if (name == "save-dir") {
            cli.saveDir = value;
        } else {
            cli.options.emplace_back(name, value);
        }
    }
    return cli;
}

std::string ResolveDataDir(const Cli& cli) {
    if (!cli.dataDir.empty()) return cli.dataDir;
    if (const char* env = std::getenv("BRINDLE_DATA_DIR"); env && *env) return env;
#ifdef BRINDLE_SOURCE_DATA_DIR
    return BRINDLE_SOURCE_DATA_DIR;
#else
    return "data";
#endif
}

}  // namespace brindle_app
