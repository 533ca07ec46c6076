/*
 * Picks an orc's appear and death sounds by whether it flies; fliers use the general flying-enemy
 * sounds, which skeletons share, so a change to those is heard on both.
 */
#include "battle/Orc.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

void Orc::PlayAppearSound() {
    if (IsFly()) {
        PlayRandomCharacterSound({GAME_VALUE::SOUND_FLY_ENEMY_APPEAR1,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR2,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR3});
    } else {
        PlayRandomCharacterSound(
            {GAME_VALUE::SOUND_ORC_ENEMY_APPEAR1, GAME_VALUE::SOUND_ORC_ENEMY_APPEAR2});
    }
}

void Orc::PlayDieSound() {
    // Fliers have one death sound, hence the plain call instead of a random pick.
    if (IsFly()) {
        PlayCharacterSound(GAME_VALUE::SOUND_FLY_ENEMY_DIE);
    } else {
        PlayRandomCharacterSound({GAME_VALUE::SOUND_ORC_ENEMY_DIE1,
                                  GAME_VALUE::SOUND_ORC_ENEMY_DIE2,
                                  GAME_VALUE::SOUND_ORC_ENEMY_DIE3});
    }
}

}  // namespace Quarlow::TowerDefense
