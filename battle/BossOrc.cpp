/*
 * Plays fixed sounds for this boss's appearance and death, and offers two attack sounds to
 * PlayRandomCharacterSound when it attacks.
 */
#include "battle/BossOrc.h"

#include "core/GameValue.h"

namespace Quarlow::TowerDefense {

void BossOrc::PlayAppearSound() {
    PlayCharacterSound(GAME_VALUE::SOUND_BOSS2_APPEAR);
}

void BossOrc::PlayDieSound() {
    PlayCharacterSound(GAME_VALUE::SOUND_BOSS2_DIE);
}

void BossOrc::PlayAttackSound() {
    PlayRandomCharacterSound({GAME_VALUE::SOUND_BOSS2_ATTACK1, GAME_VALUE::SOUND_BOSS2_ATTACK2});
}

}  // namespace Quarlow::TowerDefense
