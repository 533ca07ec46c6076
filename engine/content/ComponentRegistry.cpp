/*
 * Keeps the process-wide map from component names to the functions that make, fill and check each
 * type. Add, Find, NameOf and Names share that map and hold one mutex while they use it. Entries
 * sit behind unique_ptr and are not removed here, so a pointer from Find stays good after the lock
 * is released.
 */
#include "engine/content/ComponentRegistry.h"

#include <map>
#include <mutex>

#include "engine/Log.h"

namespace engine::content {

namespace {

// Registration normally happens once at start-up; the lock makes it safe from any thread.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types;
    return types;
}

}  // namespace

void ComponentRegistry::Add(ComponentType type) {
    std::lock_guard lock(RegistryMutex());
    auto& types = Types();
    if (auto it = types.find(type.name); it != types.end()) {
        // Registering a name again for the same C++ type is accepted silently; the first entry
        // stays.
        if (it->second->type != type.type)
            Log::Error("Component type name '" + type.name + "' is already taken");
        return;
    }
    // Taken before type is moved from, since the map key is needed as well.
    std::string name = type.name;
    types.emplace(std::move(name), std::make_unique<ComponentType>(std::move(type)));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    std::lock_guard lock(RegistryMutex());
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

std::string ComponentRegistry::NameOf(std::type_index type) {
    std::lock_guard lock(RegistryMutex());
    // Scans in name order, so a type registered under two names yields the alphabetically first.
    for (const auto& [name, t] : Types())
        if (t->type == type) return name;
    return {};
}

std::vector<std::string> ComponentRegistry::Names() {
    std::lock_guard lock(RegistryMutex());
    std::vector<std::string> out;
    for (const auto& [name, t] : Types()) out.push_back(name);
    return out;
}

}  // namespace engine::content
