/*
 * Queues scene changes and carries them out in ProcessPending, so asking for a scene doesn't tear
 * down the current one during the call. LoadScene keeps a single name, where the last request
 * wins; LoadSceneAsync adds to a list whose entries wait for progress and permission. Both ways
 * end in Activate, which tears down, builds and then notifies.
 */
#include "engine/SceneManager.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

void SceneManager::RegisterBuilder(const std::string& name, Builder builder) {
    builders_[name] = std::move(builder);
}

bool SceneManager::HasBuilder(const std::string& name) const {
    return builders_.count(name) > 0;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has no builder");
        return;
    }
    pendingScene_ = name;
    hasPending_ = true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->sceneName = name;
    if (!HasBuilder(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has no builder");
        // Marked finished at once, so code waiting on `isDone` doesn't hang; the active scene
        // stays.
        op->isDone = true;
        op->progress = 1;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

int SceneManager::AddActiveSceneChangedListener(ChangedListener listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SceneManager::RemoveActiveSceneChangedListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

const std::string& SceneManager::activeSceneName() const {
    return world_.activeScene().name();
}

void SceneManager::ProcessPending() {
    // A background load takes a frame to "read"; it then waits for activation to be allowed.
    for (std::size_t i = 0; i < asyncLoads_.size();) {
        auto op = asyncLoads_[i];
        if (op->progress < 0.9f) {
            op->progress = 0.9f;
            ++i;
            continue;
        }
        // A waiting LoadScene goes first: it runs after this loop, and the background load gets
        // its turn in a later call.
        if (!op->allowSceneActivation || hasPending_) {
            ++i;
            continue;
        }
        // Removed before activating, because a builder or listener may start another load and grow
        // the list; `op` keeps the record alive. `i` stays put, as the next entry has moved into
        // its place.
        asyncLoads_.erase(asyncLoads_.begin() + static_cast<long>(i));
        Activate(op->sceneName);
        op->progress = 1;
        op->isDone = true;
    }
    if (hasPending_) {
        hasPending_ = false;
        Activate(pendingScene_);
    }
}

void SceneManager::Activate(const std::string& name) {
    // A copy, since the scene owning this string is replaced before the listeners receive it.
    std::string from = world_.activeScene().name();
    world_.TearDownScene(world_.activeScene());
    if (onBuilding) onBuilding(name);
    // Made active before its builder runs, so the builder already finds the new scene as the
    // active one.
    world_.activeScene_ = std::make_unique<Scene>(name);
    if (auto it = builders_.find(name); it != builders_.end()) it->second(*world_.activeScene_);
    // Copy: a listener may remove itself.
    auto listeners = listeners_;
    for (auto& [id, fn] : listeners) fn(from, name);
}

}  // namespace engine
