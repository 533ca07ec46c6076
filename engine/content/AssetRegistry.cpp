/*
 * Keeps one process-wide table of asset types, keyed by name and guarded by one mutex. Add fills
 * it and both Find overloads read it; nothing removes an entry, so the pointers they return stay
 * valid after the lock is released.
 */
#include "engine/content/AssetRegistry.h"

#include <map>
#include <mutex>

#include "engine/Log.h"

namespace engine::content {

namespace {

// Built on first call, so registering during static initialisation works. The mutex is not
// recursive: code holding it must not call Find or Names.
std::mutex& RegistryMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, std::unique_ptr<AssetType>, std::less<>>& Types() {
    static std::map<std::string, std::unique_ptr<AssetType>, std::less<>> types;
    return types;
}

}  // namespace

void AssetRegistry::Add(AssetType type) {
    std::lock_guard lock(RegistryMutex());
    auto& types = Types();
    // Repeating a name with the same C++ type is silently ignored, and the first registration's
    // settings stay.
    if (auto it = types.find(type.name); it != types.end()) {
        if (it->second->type != type.type)
            Log::Error("Asset type name '" + type.name + "' is already taken");
        return;
    }
    for (const auto& [name, t] : types)
        if (t->type == type.type) {
            Log::Error("Asset type '" + name + "' is registered again as '" + type.name + "'");
            return;
        }
    std::string name = type.name;
    types.emplace(std::move(name), std::make_unique<AssetType>(std::move(type)));
}

const AssetType* AssetRegistry::Find(std::string_view name) {
    std::lock_guard lock(RegistryMutex());
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second.get();
}

const AssetType* AssetRegistry::Find(std::type_index type) {
    std::lock_guard lock(RegistryMutex());
    for (const auto& [name, t] : Types())
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<std::string> AssetRegistry::Names() {
    std::lock_guard lock(RegistryMutex());
    std::vector<std::string> out;
    for (const auto& [name, t] : Types()) out.push_back(name);
    return out;
}

}  // namespace engine::content
