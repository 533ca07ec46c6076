#pragma once

#include <string>

namespace engine {

// The persistent data directory: the current world's own if it set one, else the process default,
// which is $BRINDLE_SAVE_DIR, else $XDG_DATA_HOME/brindle, else ~/.local/share/brindle.
class Storage {
public:
    static std::string PersistentDataPath();
    static void SetDefaultPersistentDataPath(const std::string& path);
    // Creates the directory (and its parents) if needed; false when that fails.
    static bool EnsureDirectory(const std::string& path);
    static std::string Join(const std::string& dir, const std::string& name);
};

}  // namespace engine
