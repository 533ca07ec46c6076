/*
 * Chooses a goblin's appear and death sounds by whether it flies, asking anew at the time of the
 * sound.
 */
#include "battle/Goblin.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

// The appear sound is drawn at random from the flying or the ground set, so that a group sounds
// varied.
void Goblin::PlayAppearSound() {
    if (IsFly()) {
        PlayRandomCharacterSound({GAME_VALUE::SOUND_FLY_ENEMY_APPEAR1,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR2,
                                  GAME_VALUE::SOUND_FLY_ENEMY_APPEAR3});
    } else {
        PlayRandomCharacterSound(
            {GAME_VALUE::SOUND_GOBLIN_ENEMY_APPEAL1, GAME_VALUE::SOUND_GOBLIN_ENEMY_APPEAL2,
             GAME_VALUE::SOUND_GOBLIN_ENEMY_APPEAL3, GAME_VALUE::SOUND_GOBLIN_ENEMY_APPEAL4});
    }
}

// Death has one fixed sound per kind, with no random draw.
void Goblin::PlayDieSound() {
    PlayCharacterSound(IsFly() ? GAME_VALUE::SOUND_FLY_ENEMY_DIE
                               : GAME_VALUE::SOUND_GOBLIN_ENEMY_DIE1);
}

}  // namespace Quarlow::TowerDefense
