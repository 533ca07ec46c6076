#pragma once

#include "engine/Behaviour.h"

namespace Quarlow::TowerDefense {

enum class SkillStates : int {
    SkillReload = 0,
    SkillQueue = 1,
    SkillSpawn = 2,
    SkillUsing = 3,
};

// The cycle every skill slot runs once per frame, on the tower and on a boss alike: reload, wait
// for a target (a boss slot also for its turn), fire, then stay in use until the kind ends the
// use. The kinds say what each step means; a finished reload always goes back to waiting.
class SkillStateMachine : public engine::Behaviour {
public:
    SkillStates currentSkillState = SkillStates::SkillQueue;

    void Update() override;

    virtual void CooldownSkill() = 0;
    virtual void WaitForTarget() = 0;
    virtual void SkillSpawn() = 0;
    virtual void SkillCooldownComplete();
};

}  // namespace Quarlow::TowerDefense
