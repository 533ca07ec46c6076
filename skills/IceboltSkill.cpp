/*
 * Plays the bolt sound at launch, when SkillBullet's Initialization calls this hook.
 */
#include "skills/IceboltSkill.h"

#include "core/GameValue.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

void IceboltSkill::PlayStartAudio() {
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_BOLT, false);
}

}  // namespace Quarlow::TowerDefense
