/*
 * Runs one step per frame for the current state; a state set during a step is acted on in the next
 * Update.
 */
#include "battle/SkillStateMachine.h"

namespace Quarlow::TowerDefense {

void SkillStateMachine::Update() {
    switch (currentSkillState) {
        case SkillStates::SkillReload:
            CooldownSkill();
            break;
        case SkillStates::SkillQueue:
            WaitForTarget();
            break;
        case SkillStates::SkillSpawn:
            SkillSpawn();
            break;
        // Idle on purpose: the subclass has to end the use.
        case SkillStates::SkillUsing:
            break;
    }
}

void SkillStateMachine::SkillCooldownComplete() {
    currentSkillState = SkillStates::SkillQueue;
}

}  // namespace Quarlow::TowerDefense
