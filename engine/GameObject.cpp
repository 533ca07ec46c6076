/*
 * Builds and rearranges the tree of game objects and carries active state down to behaviours. A
 * parent owns its children and a scene its roots through unique_ptr, so moving an object means
 * moving that pointer between lists. An object is active in the hierarchy only if its own flag and
 * its parent's state allow it; SetActive and Reparent call RefreshActive to spread a change.
 * Destroy marks the whole tree and queues the top object with the world, leaving it in its list.
 */
#include "engine/GameObject.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

GameObject::GameObject(std::string name, World* world, Scene* scene)
    : transform_(this), name_(std::move(name)), world_(world), scene_(scene) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    World& world = World::Current();
    Scene* scene = parent ? parent->scene_ : &world.activeScene();
    // The constructor is private, so make_unique could not call it.
    std::unique_ptr<GameObject> obj(new GameObject(std::move(name), &world, scene));
    GameObject* raw = obj.get();
    raw->parent_ = parent;
    raw->transform_.parent_ = parent ? &parent->transform_ : nullptr;
    if (parent) {
        parent->children_.push_back(std::move(obj));
    } else {
        scene->roots_.push_back(std::move(obj));
    }
    // A new object's own flag is true, so the parent decides. It has no components yet, so there
    // is no behaviour to call.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    ++changes_;
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (!b) return;
    // World and owner are set before Awake, which may already use them. On an inactive object
    // Awake waits for RefreshActive.
    b->world_ = world_;
    world_->RegisterBehaviour(b);
    if (activeInHierarchy_ && !IsDestroyed()) {
        b->awoken_ = true;
        b->Awake();
        // Awake may have destroyed the behaviour or switched the object off, so both are checked
        // again.
        if (!b->IsDestroyed() && activeInHierarchy_) b->SetActiveState(b->enabled_);
    }
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshActive();
}

void GameObject::RefreshActive() {
    bool should = activeSelf_ && (parent_ ? parent_->activeInHierarchy_ : true) && !IsDestroyed();
    if (should == activeInHierarchy_) return;
    activeInHierarchy_ = should;
    // Index loops: a callback may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(components_[i].get());
        // Destroyed behaviours are still switched off, but not woken or switched on.
        if (!b || (b->IsDestroyed() && should)) continue;
        if (should && !b->awoken_) {
            // Set before the call, so that a nested refresh from inside Awake does not wake it
            // twice.
            b->awoken_ = true;
            b->Awake();
        }
        if (activeInHierarchy_ != should) return;  // a callback changed our state again
        b->SetActiveState(should && b->enabled_);
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshActive();
}

void GameObject::Reparent(GameObject* newParent) {
    if (newParent == parent_) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    std::vector<std::unique_ptr<GameObject>>& from = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    if (it == from.end()) return;
    std::unique_ptr<GameObject> self = std::move(*it);
    from.erase(it);
    // The change counts of the chain below this object grow past any sum they had: what they
    // kept was worked out through the old parents.
    transform_.changes_ += 1;
    // Needs the old parent links, so it runs before they change. With an own count of 2 and old
    // parents at 3 and 1, the count becomes 7, above the old sum of 6 even under parents that
    // count 0.
    for (const Transform* t = transform_.parent_; t; t = t->parent_)
        transform_.changes_ += t->changes_;
    parent_ = newParent;
    transform_.parent_ = newParent ? &newParent->transform_ : nullptr;
    if (newParent) {
        newParent->children_.push_back(std::move(self));
        SetSceneRecursive(newParent->scene_);
    } else {
        // An object detached from its parent stays in the scene it was in.
        scene_->roots_.push_back(std::move(self));
    }
    RefreshActive();
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::MarkTreeDestroyed() {
    MarkDestroyed();
    for (auto& c : components_) {
        c->MarkDestroyed();
    }
    for (auto& child : children_) child->MarkTreeDestroyed();
}

void Destroy(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    obj->MarkTreeDestroyed();
    // Only the top object is queued, since it owns everything below it.
    obj->world_->QueueDestroy(obj);
}

void Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    // A component that was never attached has no world to queue it and is left alone.
    if (auto* go = component->gameObject()) {
        component->MarkDestroyed();
        go->world_->QueueDestroy(component);
    }
}

void Destroy(GameObject* obj, float delay) {
    if (!obj || obj->IsDestroyed()) return;
    if (delay <= 0) {
        Destroy(obj);
        return;
    }
    // Not marked yet: the object stays live and findable while the delay runs.
    obj->world_->QueueDelayedDestroy(obj, delay);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) return;
    // A child cannot move alone, so its whole tree goes with it.
    GameObject* root = obj;
    while (root->parent_) root = root->parent_;
    World& world = *root->world_;
    Scene* persistent = &world.persistentScene();
    if (root->scene_ == persistent) return;
    auto& from = root->scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [root](auto& p) { return p.get() == root; });
    if (it == from.end()) return;
    // The test above ensures these are two different lists, so growing one leaves the iterator
    // into the other valid.
    persistent->roots_.push_back(std::move(*it));
    from.erase(it);
    root->SetSceneRecursive(persistent);
}

}  // namespace engine
