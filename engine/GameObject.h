#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
public:
    // Creates an object in the current world's active scene, or under `parent`.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) {
        tag_ = std::move(t);
        ++changes_;
    }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Counts changes of the tag and of the component list, so that a system holding what it read
    // of them knows when to read them again without reading them.
    std::uint32_t changeCount() const { return changes_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    Scene* scene() const { return scene_; }
    World& world() const { return *world_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Attaches an already built component (used by the content loader's registry).
    Component* AddComponentInstance(std::unique_ptr<Component> c) {
        Component* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (activeInHierarchy_ || includeInactive)
            if (T* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    friend void Destroy(GameObject*, float);
    friend void DontDestroyOnLoad(GameObject*);

    GameObject(std::string name, World* world, Scene* scene);
    void Attach(std::unique_ptr<Component> c);
    void Reparent(GameObject* newParent);
    void RefreshActive();
    void MarkTreeDestroyed();
    void SetSceneRecursive(Scene* s);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (activeInHierarchy_ || includeInactive)
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        for (const auto& child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    // What the frame loops and the trigger layer read of every object on every step comes first,
    // next to the liveness handle.
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    std::uint32_t changes_ = 0;
    GameObject* parent_ = nullptr;
    std::string name_;
    std::string tag_;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    World* world_;
    Scene* scene_;
};

// Marks the object (with its children and components) destroyed now; weak references read it as
// absent at once. It stops updating at once and is removed at the end of the frame, after its
// behaviours received OnDisable and OnDestroy.
void Destroy(GameObject* obj);
void Destroy(Component* component);
// Destroys the object after `delay` seconds of scaled game time.
void Destroy(GameObject* obj, float delay);
// Moves a root object into the persistent scene, which survives scene changes.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
