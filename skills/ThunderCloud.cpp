#include "skills/ThunderCloud.h"

#include "battle/Character.h"
#include "core/DamageLedger.h"
#include "core/GameValue.h"
#include "core/IngameGlobalData.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {

// Step times subtracted one by one drift from the exact sums; without a margin a strike or the
// end can slip a whole step late (a fourth strike for a 3 s cloud).
constexpr float STEP_EPSILON = 1e-4f;

engine::Figure* SceneSky() {
    IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    if (!anchors || !anchors->SkyTransform) return nullptr;
    return anchors->SkyTransform->gameObject()->GetComponent<engine::Figure>();
}

}  // namespace

void ThunderCloud::Initialization(Character* newTarget, const Stats& unitStats) {
    target = newTarget;
    stats = unitStats;
    transform().SetLocalPosition(LOCAL_OFFSET);
    lifeTime = stats.Duration;
    timer = 0;
    initialised_ = true;
    for (engine::GameObject* obj : upscaleObjects)
        if (obj)
            obj->transform().SetLocalScale(obj->transform().localScale() + stats.ExtraObjectScale);
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_THUNDER, false);
    StartFlash();
}

std::vector<ThunderCloud*> ThunderCloud::OtherFlashingClouds() const {
    std::vector<ThunderCloud*> out;
    for (ThunderCloud* c : world().FindObjectsOfType<ThunderCloud>(true))
        if (c != this && c->flashing_ && c->sky_ == sky_) out.push_back(c);
    return out;
}

// One flash runs per sky: a new cloud restarts it from dark and every live cloud holds it.
void ThunderCloud::StartFlash() {
    engine::Figure* sky = SceneSky();
    if (!sky) return;
    sky_ = sky;
    const std::vector<ThunderCloud*> others = OtherFlashingClouds();
    flashSeq.Kill();
    for (ThunderCloud* c : others) c->flashSeq.Kill();
    sky->color = darkSkyColor;
    engine::WeakRef<engine::Figure> skyRef = sky_;
    flashSeq = engine::Tweens::To([skyRef] { return skyRef ? skyRef->color : engine::Color{}; },
                                  [skyRef](engine::Color c) {
                                      if (engine::Figure* f = skyRef.Get()) f->color = c;
                                  },
                                  lightSkyColor, FLASH_SECONDS)
                   .SetLoops(-1)
                   .SetTarget(sky);
    for (ThunderCloud* c : others) c->flashSeq = flashSeq;
    flashing_ = true;
}

void ThunderCloud::StopFlash() {
    if (!flashing_) return;
    flashing_ = false;
    // Another cloud still hangs under this sky: the flash goes on for it.
    if (!OtherFlashingClouds().empty()) {
        flashSeq = engine::Tween();
        return;
    }
    flashSeq.Kill();
    if (engine::Figure* sky = sky_.Get()) sky->color = lightSkyColor;
}

void ThunderCloud::FixedUpdate() {
    if (!initialised_) return;
    const float dt = engine::Time::deltaTime();
    timer -= dt;
    lifeTime -= dt;
    if (timer <= STEP_EPSILON) {
        timer = GAME_VALUE::TICK_TIME;
        Character* victim = target.Get();
        if (victim && victim->isActiveAndEnabled() && !victim->isDead) {
            DamageLedger::Scope source(skillId);
            victim->CharacterAttacked(stats.Attack);
        }
    }
    if (lifeTime <= STEP_EPSILON) engine::Destroy(gameObject());
}

void ThunderCloud::OnDisable() {
    StopFlash();
    engine::Destroy(gameObject());
}

}  // namespace Quarlow::TowerDefense
