/*
 * Plays this boss's appear and death sounds by handing fixed sound constants to
 * PlayCharacterSound.
 */
#include "battle/BossOne.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

void BossOne::PlayAppearSound() {
    PlayCharacterSound(GAME_VALUE::SOUND_BOSS1_APPEAR);
}

void BossOne::PlayDieSound() {
    PlayCharacterSound(GAME_VALUE::SOUND_BOSS1_DIE);
}

}  // namespace Quarlow::TowerDefense
