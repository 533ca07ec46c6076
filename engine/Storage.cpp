/*
 * Chooses the save directory and offers small path helpers. A current world with a path of its own
 * wins without taking the lock; otherwise the process default is read from the environment on
 * first need and kept, so later changes to the environment go unnoticed.
 */
#include "engine/Storage.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "engine/World.h"

namespace engine {

namespace {
std::mutex defaultMutex;
std::string defaultPath;

std::string FromEnvironment() {
    // A variable that is set but empty counts as unset.
    if (const char* p = std::getenv("BRINDLE_SAVE_DIR"); p && *p) return p;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/brindle";
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share/brindle";
    return "./brindle-data";
}
}  // namespace

std::string Storage::PersistentDataPath() {
    if (World::HasCurrent()) {
        const std::string& own = World::Current().persistentDataPath();
        if (!own.empty()) return own;
    }
    std::lock_guard lock(defaultMutex);
    if (defaultPath.empty()) defaultPath = FromEnvironment();
    return defaultPath;
}

void Storage::SetDefaultPersistentDataPath(const std::string& path) {
    std::lock_guard lock(defaultMutex);
    // An empty path makes the next lookup that needs the default read the environment again.
    defaultPath = path;
}

bool Storage::EnsureDirectory(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return true;
    std::filesystem::create_directories(path, ec);
    return !ec && std::filesystem::is_directory(path, ec);
}

// "a" and "a/" joined with "b" both give "a/b"; an empty directory leaves the name as it is.
std::string Storage::Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

}  // namespace engine
