#pragma once

#include <functional>
#include <string_view>

#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class TweenManager;

// Makers of tweens in the current world. Transform tweens are bound to the transform's game
// object: they can be killed by that object and end quietly when it is destroyed. Getter/setter
// tweens are bound to nothing until SetTarget; bind them to the object their functions touch.
// Rotations tween the z angle in degrees as a plain number: 360 is a full turn, not zero.
class Tweens {
public:
    static Tween Move(Transform& t, Vec3 to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vec3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween Scale(Transform& t, Vec3 to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween Rotate(Transform& t, float zDegrees, float duration);
    static Tween LocalRotate(Transform& t, float zDegrees, float duration);

    // Any value through a getter and a setter (sizes, anchored positions, colours, numbers).
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to,
                    float duration);
    static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 to,
                    float duration);
    static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to,
                    float duration);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to,
                    float duration);
    // The alpha of a colour only.
    static Tween Fade(std::function<Color()> get, std::function<void(Color)> set, float alpha,
                      float duration);

    static Sequence NewSequence();

    static int Kill(const Object* target, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object* target);
    static TweenManager& Manager();
};

}  // namespace engine
