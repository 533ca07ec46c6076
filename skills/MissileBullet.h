#pragma once

#include <string>

#include "skills/SkillBullet.h"

namespace engine {
class Figure;
}

namespace Quarlow::TowerDefense {

// A rocket: at a ground monster far away it climbs along the scene's curve points and dives onto
// the target's spot; otherwise it flies straight there. It ends in an explosion.
class MissileBullet : public SkillBullet {
public:
    static constexpr float CURVE_DISTANCE = 5;
    static constexpr float CURVE_POINT_REACHED = 0.2f;
    static constexpr float DIVE_REACHED = 0.5f;
    static constexpr float DIVE_SPEED_FACTOR = 1.5f;
    static constexpr float DIVE_X_OFFSET = -0.5f;

    engine::Effect* exploseVFX = nullptr;
    // The skin worn from the hidden level on.
    std::string hiddenMissile;
    // The rocket's body.
    engine::Figure* spriteRenderer = nullptr;
    bool isTweenMove = true;
    bool isMissileDestroyed = false;
    int currentPoint = 0;
    engine::Vec3 basePosition;

    void Initialization(Character* target, const SkillData& skill) override;
    void FixedUpdate() override;
    void PlayEndAudio() override;
    void DestroyBullet() override;
    void UnlockHiddenLevel() override;
    // Ends the rocket where it is (an animation may call it).
    void BulletEnd();

private:
    // Moves towards `to` and turns to face it; the distance left.
    float MoveFacing(engine::Vec3 to, float step);
};

}  // namespace Quarlow::TowerDefense
