#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine {

class Collider;
class World;

// A component with the lifecycle of a scene object. Awake runs once when the object is first active
// in the hierarchy; OnEnable/OnDisable whenever the behaviour becomes or stops being active and
// enabled (including creation and destruction); Start once before the first Update or FixedUpdate;
// Update every frame; FixedUpdate every physics step; LateUpdate after every Update of the frame;
// OnDestroy once when the object is actually removed at the end of the frame.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the three frame calls note that this behaviour does not use them, and
    // the world stops calling them: an override must not call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Trigger notices, sent to every behaviour of both objects of an overlapping pair.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    // The base version notes that this behaviour has no use for stays, and the trigger layer stops
    // sending them to it: an override must not call it.
    virtual void OnTriggerStay(Collider& /*other*/) { ignoresTriggerStay_ = true; }
    virtual void OnTriggerExit(Collider& /*other*/) {}

    bool wantsTriggerStay() const { return !ignoresTriggerStay_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Named delayed and repeating actions on scaled game time. They do not run while the time scale
    // is 0, they keep running while the behaviour is disabled or its object inactive (as pooled
    // objects expect them to be cancelled by name), and they end with the behaviour's destruction.
    void Invoke(const std::string& name, float delay, std::function<void()> action);
    void InvokeRepeating(const std::string& name, float delay, float period,
                         std::function<void()> action);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    World& world() const;

private:
    // The frame loops' test: awake, active and enabled (OnEnable delivered), not destroyed.
    bool Runs() const { return started_ && enableSent_ && !IsDestroyed(); }
    friend class GameObject;
    friend class World;
    void SetActiveState(bool activeAndEnabled);

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableSent_ = false;  // OnEnable delivered and OnDisable not yet
    bool startQueued_ = false;
    bool ignoresTriggerStay_ = false;
    World* world_ = nullptr;
    std::size_t worldIndex_ = 0;
};

}  // namespace engine
