/*
 * Splits a monster's touch by the building data: a one-time mine hides its image and explodes,
 * while any other drains the monster. ResetData shows the image again.
 */
#include "skills/MineSkill.h"

#include "core/GameValue.h"
#include "engine/GameObject.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

void MineSkill::OnTriggerEnter(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    if (!monster) return;
    if (!buildingData.IsOneTimeExplosion) {
        Drain(monster);
        return;
    }
    // While isExploded is set, further touches do nothing.
    if (isExploded) return;
    if (mineImage) mineImage->SetActive(false);
    Explode(monster);
}

void MineSkill::ResetData() {
    if (mineImage) mineImage->SetActive(true);
    SummonBuilding::ResetData();
}

void MineSkill::PlayBuildingDestroySound() {
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_MINE, false);
}

}  // namespace Quarlow::TowerDefense
