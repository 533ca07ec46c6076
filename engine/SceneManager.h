#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;
class World;

// Progress of a scene load in the background. The load finishes at the end of a later frame,
// once `allowSceneActivation` is set.
struct AsyncSceneLoad {
    std::string sceneName;
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

// Builds scenes by name from registered builders, replaces the active scene, and tells listeners.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using ChangedListener = std::function<void(const std::string& from, const std::string& to)>;

    explicit SceneManager(World& world) : world_(world) {}

    void RegisterBuilder(const std::string& name, Builder builder);
    bool HasBuilder(const std::string& name) const;

    // Replaces the active scene at the end of the current frame. An unknown name logs an error and
    // changes nothing.
    void LoadScene(const std::string& name);
    // Builds the scene in the background; it becomes active at the end of the next frame that
    // allows activation.
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);

    // Listeners are told after the new scene was built. Returns an id for removal.
    int AddActiveSceneChangedListener(ChangedListener listener);
    void RemoveActiveSceneChangedListener(int id);

    const std::string& activeSceneName() const;

    // Called with a scene's name just before it is built, before any of its objects wakes: where
    // a match's random draws are given their seed.
    std::function<void(const std::string& name)> onBuilding;

private:
    friend class World;
    void ProcessPending();
    void Activate(const std::string& name);

    World& world_;
    std::map<std::string, Builder> builders_;
    std::string pendingScene_;
    bool hasPending_ = false;
    std::vector<std::shared_ptr<AsyncSceneLoad>> asyncLoads_;
    std::vector<std::pair<int, ChangedListener>> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace engine
