/*
 * Picks a skeleton's appear and death sounds by whether it flies: on the ground it draws from the
 * undead sounds, in the air from the same flying-enemy sounds as an orc.
 */
#include "battle/Skeleton.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

void Skeleton::PlayAppearSound() {
    if (IsFly()) {
        PlayRandomCharacterSound({GAME_VALUE::SOUND_FLY_ENEMY_APPEAR1,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR2,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR3});
    } else {
        // One of eight, so a wave of skeletons repeats itself less than the two death sounds below
        // would.
        PlayRandomCharacterSound(
            {GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR1, GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR2,
             GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR3, GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR4,
             GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR5, GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR6,
             GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR7, GAME_VALUE::SOUND_UNDEAD_ENEMY_APPEAR8});
    }
}

void Skeleton::PlayDieSound() {
    // Fliers have a single death sound, so nothing is drawn at random here.
    if (IsFly()) {
        PlayCharacterSound(GAME_VALUE::SOUND_FLY_ENEMY_DIE);
    } else {
        PlayRandomCharacterSound(
            {GAME_VALUE::SOUND_UNDEAD_ENEMY_DIE1, GAME_VALUE::SOUND_UNDEAD_ENEMY_DIE2});
    }
}

}  // namespace Quarlow::TowerDefense
