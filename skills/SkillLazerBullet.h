#pragma once

#include "engine/tween/Sequence.h"
#include "skills/SkillBullet.h"

namespace Quarlow::TowerDefense {

class SkillLazerBulletCollider;

// A laser: does not fly. On its first physics step with a live target it turns its beam at the
// target, stretches it there and thins it away, hurting every monster the beam sweeps once, and
// then ends.
class SkillLazerBullet : public SkillBullet {
public:
    static constexpr float GROW_SECONDS = 0.15f;
    static constexpr float SHRINK_SECONDS = 0.15f;

    engine::GameObject* lazerObject = nullptr;
    SkillLazerBulletCollider* bulletCollider = nullptr;
    bool isFiring = false;

    void Initialization(Character* target, const SkillData& skill) override;
    void FixedUpdate() override;
    // Before firing, touches end a laser whose target is gone, as with a bolt; after, the beam
    // does the hitting.
    void OnTriggerEnter(engine::Collider& other) override;

private:
    void Fire(const Character& target);
    engine::Sequence beamSeq_;
};

}  // namespace Quarlow::TowerDefense
