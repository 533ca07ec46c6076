#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"

namespace engine {

// A part of the engine that runs with the frame (triggers, tweens). Systems run in creation order.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void AfterPhysicsStep() {}
    virtual void FrameUpdate() {}
    virtual void EndOfFrame() {}
};

struct WorldOptions {
    std::uint64_t seed = 1;
    std::string sceneName = "Untitled";
    // Empty: the process-wide default (see Storage).
    std::string persistentDataPath;
};

// One game: its scenes, objects, clock, random generators and engine systems. A thread runs one
// game at a time; the world made last on a thread is that thread's current world.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The current thread's world; a default one is made on first use if none exists.
    static World& Current();
    static bool HasCurrent();

    // One frame of `unscaledDelta` real seconds: pending starts, physics steps with triggers,
    // Update, named actions, systems, LateUpdate, then destruction and scene changes.
    void Frame(float unscaledDelta);

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    SceneManager& scenes() { return sceneManager_; }
    Rng& simRandom() { return simRandom_; }
    Rng& cosmeticRandom() { return cosmeticRandom_; }
    void Reseed(std::uint64_t seed);
    const std::string& persistentDataPath() const { return persistentDataPath_; }
    void SetPersistentDataPath(std::string path) { persistentDataPath_ = std::move(path); }

    template <class T>
    T& System() {
        if (T* s = FindSystem<T>()) return *s;
        auto owned = std::make_unique<T>(*this);
        T* raw = owned.get();
        systems_.push_back({std::type_index(typeid(T)), std::move(owned)});
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        for (const auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Behaviours of type T in creation order (active ones only unless asked).
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Behaviour* b : behaviours_) {
            if (!b || b->IsDestroyed()) continue;
            if (!includeInactive && !b->isActiveAndEnabled()) continue;
            if (auto* t = dynamic_cast<T*>(b)) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Behaviour* b : behaviours_) {
            if (!b || b->IsDestroyed()) continue;
            if (!includeInactive && !b->isActiveAndEnabled()) continue;
            if (auto* t = dynamic_cast<T*>(b)) return t;
        }
        return nullptr;
    }

    // Named actions (see Behaviour::Invoke).
    void ScheduleInvoke(Behaviour* owner, const std::string& name, float delay, float period,
                        std::function<void()> action);
    void CancelInvokes(const Behaviour* owner, const std::string* name);
    bool HasInvoke(const Behaviour* owner, const std::string* name) const;

    // Which frame calls a behaviour still gets; the base versions clear their bit (see Behaviour).
    static constexpr std::uint8_t CALLS_UPDATE = 1, CALLS_FIXED_UPDATE = 2, CALLS_LATE_UPDATE = 4;
    void SkipFrameCall(const Behaviour* b, std::uint8_t call) {
        if (b->worldIndex_ < behaviours_.size() && behaviours_[b->worldIndex_] == b) {
            calls_[b->worldIndex_] &= static_cast<std::uint8_t>(~call);
            MirrorCalls(b->worldIndex_);
        }
    }
    // Mirrors a behaviour's started and enabled state into its call bits (see RUNNING).
    void NoteRunning(const Behaviour* b) {
        if (b->worldIndex_ >= behaviours_.size() || behaviours_[b->worldIndex_] != b) return;
        std::uint8_t& bits = calls_[b->worldIndex_];
        bits = b->started_ && b->enableSent_ ? bits | RUNNING
                                             : bits & static_cast<std::uint8_t>(~RUNNING);
        MirrorCalls(b->worldIndex_);
    }

    // Start runs before the first Update of a behaviour that became active and enabled.
    void QueueStart(Behaviour* b);
    void QueueDestroy(GameObject* obj);
    void QueueDestroy(Component* component);
    void QueueDelayedDestroy(GameObject* obj, float delay);

private:
    friend class GameObject;
    friend class SceneManager;

    struct InvokeEntry {
        const Behaviour* owner;
        std::shared_ptr<ObjectHandle> alive;
        std::string name;
        double due;
        double period;  // negative: runs once
        std::function<void()> action;
        std::uint64_t seq;
        bool done;
    };
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<WorldSystem> system;
    };
    struct DelayedDestroy {
        GameObject* obj;
        std::shared_ptr<ObjectHandle> alive;
        double due;
    };

    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    // Calls `method` on every behaviour that runs and still has `call` set, in creation order.
    void RunEach(std::uint8_t call, void (Behaviour::*method)());
    void RunPendingStarts();
    void RunFixedStep();
    void RunInvokes();
    void ProcessDestroys();
    void DestroyNow(GameObject* obj);
    void DestroyComponentNow(Component* c);
    void TearDownScene(Scene& scene);
    void Compact();

    Clock clock_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    SceneManager sceneManager_;
    Rng simRandom_;
    Rng cosmeticRandom_;
    std::string persistentDataPath_;

    std::vector<Behaviour*> behaviours_;
    // Per behaviour, the CALLS_* bits it still gets, and RUNNING while it is started and enabled:
    // the frame loops read these before touching the behaviour, so the many that leave a call empty
    // and the many lying inactive in pools cost no virtual call and no cache miss.
    static constexpr std::uint8_t RUNNING = 0x80;
    std::vector<std::uint8_t> calls_;
    // Per frame call (CALLS_* bit k at index k), one bit per behaviour, set exactly while its
    // calls_ entry has both RUNNING and that call: a loop passes 64 idle behaviours per word read.
    static constexpr int FRAME_CALLS = 3;
    std::vector<std::uint64_t> runners_[FRAME_CALLS];
    void MirrorCalls(std::size_t i) {
        const std::uint8_t bits = calls_[i];
        const std::uint64_t mask = std::uint64_t{1} << (i % 64);
        for (int k = 0; k < FRAME_CALLS; ++k) {
            const std::uint8_t want = static_cast<std::uint8_t>((1u << k) | RUNNING);
            std::uint64_t& word = runners_[k][i / 64];
            word = (bits & want) == want ? word | mask : word & ~mask;
        }
    }
    std::vector<Behaviour*> pendingStart_;
    std::vector<InvokeEntry> invokes_;
    std::uint64_t invokeSeq_ = 0;
    std::vector<GameObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SystemEntry> systems_;
    bool needsCompaction_ = false;
    // The lowest index emptied since the last compaction.
    std::size_t firstHole_ = SIZE_MAX;
    bool tearingDown_ = false;
    World* previous_;
};

}  // namespace engine
