#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A named set of root objects. The active scene is replaced on a scene change; the persistent
// scene holds the objects that survive scene changes.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // First root or descendant with this name, or null.
    GameObject* Find(const std::string& name) const;

private:
    friend class GameObject;
    friend void DontDestroyOnLoad(GameObject*);
    friend class World;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
