/*
 * Ends a meteor's explosion and removes the meteor after a delay taken from the effect shown.
 */
#include "battle/MeteorBlast.h"

#include "core/GameValue.h"
#include "engine/Behaviour.h"
#include "engine/Effect.h"
#include "engine/GameObject.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

void FinishMeteorBlast(engine::Behaviour& meteor, engine::GameObject* rock, engine::Effect* shown) {
    if (rock) rock->SetActive(false);
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_METEOR, false);
    // Without an effect the wait stays 0, so nothing holds the removal back.
    float wait = 0;
    if (shown) {
        shown->gameObject()->SetActive(true);
        shown->Play();
        wait = shown->duration;
    }
    // The callback keeps the object's pointer, so it need not go through the meteor behaviour.
    engine::GameObject* obj = meteor.gameObject();
    meteor.Invoke("DestroyThis", wait, [obj] { engine::Destroy(obj); });
}

}  // namespace Quarlow::TowerDefense
