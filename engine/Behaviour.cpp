/*
 * Tracks whether a behaviour is active, sends OnEnable and OnDisable when that changes, and hands
 * frame-call opt-outs and named timers to its world. SetEnabled reaches SetActiveState only for an
 * awake behaviour on an active object. There enableSent_ makes the two notices alternate, however
 * often the same state is requested.
 */
#include "engine/Behaviour.h"

#include "engine/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() {
    world().SkipFrameCall(this, World::CALLS_UPDATE);
}
void Behaviour::FixedUpdate() {
    world().SkipFrameCall(this, World::CALLS_FIXED_UPDATE);
}
void Behaviour::LateUpdate() {
    world().SkipFrameCall(this, World::CALLS_LATE_UPDATE);
}

// Until a world is assigned, calls go to the current one.
World& Behaviour::world() const {
    return world_ ? *world_ : World::Current();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Before Awake or under an inactive object only the flag changes, and no notice is sent from
    // here.
    if (awoken_ && gameObject() && gameObject()->activeInHierarchy())
        SetActiveState(value && !IsDestroyed());
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && gameObject() && gameObject()->activeInHierarchy();
}

void Behaviour::SetActiveState(bool on) {
    if (on && !enableSent_) {
        // Set before OnEnable runs, so an override that disables its own behaviour gets the
        // matching OnDisable.
        enableSent_ = true;
        if (world_) world_->NoteRunning(this);
        // Enabling again does not queue a second Start.
        if (!started_ && !startQueued_) world().QueueStart(this);
        OnEnable();
    } else if (!on && enableSent_) {
        enableSent_ = false;
        if (world_) world_->NoteRunning(this);
        OnDisable();
    }
}

void Behaviour::Invoke(const std::string& name, float delay, std::function<void()> action) {
    world().ScheduleInvoke(this, name, delay, -1.0f, std::move(action));
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float period,
                                std::function<void()> action) {
    // Invoke passes -1 as the period of a single run, so a negative period is raised to 0 here to
    // remain a repeat.
    world().ScheduleInvoke(this, name, delay, period < 0 ? 0.0f : period, std::move(action));
}

void Behaviour::CancelInvoke(const std::string& name) {
    world().CancelInvokes(this, &name);
}
void Behaviour::CancelInvoke() {
    world().CancelInvokes(this, nullptr);
}
bool Behaviour::IsInvoking(const std::string& name) const {
    return world().HasInvoke(this, &name);
}
bool Behaviour::IsInvoking() const {
    return world().HasInvoke(this, nullptr);
}

}  // namespace engine
