/*
 * Builds tweens and hands them to the TweenManager of the current world. The transform makers
 * differ in the getter and setter they choose; OnTransform ties these to one Transform and passes
 * them to Make, which creates the tween, registers it and binds it to a target. The To overloads
 * and Fade call Make directly, without a target. Manager looks up the current world on each call,
 * and the kills and the query go straight through to what it returns.
 */
#include "engine/tween/Tweens.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTween.h"

namespace engine {

namespace {
// Registers the tween before the caller gets the handle, so the default ease written by Add cannot
// overwrite a later choice. Neither get nor set is called here; the start value is read when the
// tween starts.
template <class T>
Tween Make(std::function<T()> get, std::function<void(T)> set, T to, float duration,
           const Object* target) {
    auto core =
        std::make_shared<detail::ValueTween<T>>(std::move(get), std::move(set), to, duration);
    Tweens::Manager().Add(core);
    Tween handle(core);
    // Without a target the tween cannot be found by Kill(target) and does not end when some object
    // is destroyed.
    if (target) handle.SetTarget(target);
    return handle;
}

// Transform tweens read and write through the owner's transform; the binding to the owner keeps
// them from touching it after its destruction.
template <class T, class Get, class Set>
Tween OnTransform(Transform& t, Get get, Set set, T to, float duration) {
    // Both closures are stored in the tween and outlive this call, so they carry the transform's
    // address.
    Transform* tr = &t;
    return Make<T>([tr, get] { return get(*tr); }, [tr, set](T v) { set(*tr, v); }, to, duration,
                   t.gameObject());
}
}  // namespace

TweenManager& Tweens::Manager() {
    return World::Current().System<TweenManager>();
}

Tween Tweens::Move(Transform& t, Vec3 to, float duration) {
    return OnTransform<Vec3>(
        t, [](Transform& x) { return x.position(); },
        [](Transform& x, Vec3 v) { x.SetPosition(v); }, to, duration);
}

Tween Tweens::MoveX(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.position().x; },
        [](Transform& x, float v) {
            // The position is read afresh on each step and only x is replaced, so a MoveY or other
            // code can change the other axes meanwhile. Move writes the whole vector and would
            // overwrite such changes.
            Vec3 p = x.position();
            p.x = v;
            x.SetPosition(p);
        },
        to, duration);
}

Tween Tweens::MoveY(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.position().y; },
        [](Transform& x, float v) {
            Vec3 p = x.position();
            p.y = v;
            x.SetPosition(p);
        },
        to, duration);
}

Tween Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
    return OnTransform<Vec3>(
        t, [](Transform& x) { return x.localPosition(); },
        [](Transform& x, Vec3 v) { x.SetLocalPosition(v); }, to, duration);
}

Tween Tweens::LocalMoveX(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.localPosition().x; },
        [](Transform& x, float v) {
            Vec3 p = x.localPosition();
            p.x = v;
            x.SetLocalPosition(p);
        },
        to, duration);
}

Tween Tweens::LocalMoveY(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.localPosition().y; },
        [](Transform& x, float v) {
            Vec3 p = x.localPosition();
            p.y = v;
            x.SetLocalPosition(p);
        },
        to, duration);
}

Tween Tweens::Scale(Transform& t, Vec3 to, float duration) {
    return OnTransform<Vec3>(
        t, [](Transform& x) { return x.localScale(); },
        [](Transform& x, Vec3 v) { x.SetLocalScale(v); }, to, duration);
}

Tween Tweens::Scale(Transform& t, float uniform, float duration) {
    // The z axis is scaled too.
    return Scale(t, Vec3{uniform, uniform, uniform}, duration);
}

Tween Tweens::ScaleX(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.localScale().x; },
        [](Transform& x, float v) {
            // Replacing x alone lets this run beside ScaleY. A Scale on the same transform writes
            // x as well; of two such top-level tweens, the one added later has the last word each
            // frame.
            Vec3 s = x.localScale();
            s.x = v;
            x.SetLocalScale(s);
        },
        to, duration);
}

Tween Tweens::ScaleY(Transform& t, float to, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.localScale().y; },
        [](Transform& x, float v) {
            Vec3 s = x.localScale();
            s.y = v;
            x.SetLocalScale(s);
        },
        to, duration);
}

Tween Tweens::Rotate(Transform& t, float zDegrees, float duration) {
    // The angle takes no shortest way round: from a reading of 350 to a target of 10 the value
    // runs down through 180 instead of going forward by 20.
    return OnTransform<float>(
        t, [](Transform& x) { return x.rotationZ(); },
        [](Transform& x, float v) { x.SetRotationZ(v); }, zDegrees, duration);
}

Tween Tweens::LocalRotate(Transform& t, float zDegrees, float duration) {
    return OnTransform<float>(
        t, [](Transform& x) { return x.localRotationZ(); },
        [](Transform& x, float v) { x.SetLocalRotationZ(v); }, zDegrees, duration);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float to,
                 float duration) {
    // An empty get makes the tween start from 0, and an empty set lets it run and complete without
    // writing anything. What the two functions refer to must stay valid while the tween runs,
    // unless the caller binds it to a target.
    return Make<float>(std::move(get), std::move(set), to, duration, nullptr);
}

Tween Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                 float duration) {
    return Make<Vec2>(std::move(get), std::move(set), to, duration, nullptr);
}

Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                 float duration) {
    return Make<Vec3>(std::move(get), std::move(set), to, duration, nullptr);
}

Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                 float duration) {
    // The whole colour is written, alpha included, so a Fade on the same colour would compete with
    // this tween.
    return Make<Color>(std::move(get), std::move(set), to, duration, nullptr);
}

Tween Tweens::Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                   float duration) {
    // The wrappers handed to Make are never empty themselves, so a missing get or set has to be
    // caught inside them; without a get the alpha starts from 0.
    auto getAlpha = [get] { return get ? get().a : 0.0f; };
    auto setAlpha = [get, set](float a) {
        if (!set) return;
        // Reading the colour again on each step preserves changes made to red, green and blue
        // during the fade. Without a get those channels come from a default Color.
        Color c = get ? get() : Color{};
        c.a = a;
        set(c);
    };
    return Make<float>(getAlpha, setAlpha, alpha, duration, nullptr);
}

// The sequence is registered while still empty. FrameUpdate skips it in the frame it was made,
// which gives the caller the rest of that frame to fill it.
Sequence Tweens::NewSequence() {
    auto core = std::make_shared<detail::SequenceCore>();
    Manager().Add(core);
    return Sequence(core);
}

int Tweens::Kill(const Object* target, bool complete) {
    return Manager().Kill(target, complete);
}
int Tweens::Kill(std::string_view id, bool complete) {
    return Manager().Kill(id, complete);
}
// With complete set, completion callbacks run inside this call, and tweens they start survive it
// because the set to end was fixed beforehand.
int Tweens::KillAll(bool complete) {
    return Manager().KillAll(complete);
}
bool Tweens::IsTweening(const Object* target) {
    return Manager().IsTweening(target);
}

}  // namespace engine
