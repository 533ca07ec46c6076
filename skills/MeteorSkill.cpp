/*
 * Runs a shower on two countdowns, one for its remaining life and one for the next drop. Start
 * reads the duration from the skill record, so Initialization has to come before it. Start also
 * spreads the two range markers, whose world positions DropMeteor reads back for each meteor.
 */
#include "skills/MeteorSkill.h"

#include <algorithm>

#include "battle/ObjectSpawner.h"
#include "core/IngameGlobalData.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "skills/MeteorSkillBullet.h"

namespace Quarlow::TowerDefense {

void MeteorSkill::Start() {
    // The width is split evenly about the centre: 3 puts the markers at -1.5 and 1.5.
    const float a = static_cast<float>(engine::Random::Sim().Range(MIN_BAND, MAX_BAND + 1));
    if (meteorRange1) meteorRange1->SetLocalPosition({-0.5f * a, 0, 0});
    if (meteorRange2) meteorRange2->SetLocalPosition({0.5f * a, 0, 0});
    duration = skillData.SkillStats.Duration;
}

void MeteorSkill::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    duration -= dt;
    meteorInterval -= dt;
    // The timer starts at 0, so the first meteor drops on the first step.
    if (meteorInterval <= 0) {
        meteorInterval = METEOR_INTERVAL;
        DropMeteor();
    }
    if (duration <= 0) engine::Destroy(gameObject());
}

void MeteorSkill::DropMeteor() {
    const IngameGlobalData* anchors = IngameGlobalData::Instance.Get();
    engine::Transform* sky = anchors ? anchors->SkyTransform : nullptr;
    engine::Transform* ground = anchors ? anchors->GroundTransform : nullptr;
    const engine::Vec3 here = transform().position();
    const float x1 = meteorRange1 ? meteorRange1->position().x : here.x;
    const float x2 = meteorRange2 ? meteorRange2->position().x : here.x;
    // The markers may lie either way round, so the smaller x is passed first.
    const float x = engine::Random::Sim().Range(std::min(x1, x2), std::max(x1, x2));
    const float skyY = sky ? sky->position().y : here.y;
    const float groundY = ground ? ground->position().y : here.y;
    engine::GameObject* obj = ObjectSpawner::Spawn(meteorObject, engine::Vec3{x, skyY, 0},
                                                   sky ? sky->gameObject() : nullptr);
    if (!obj) return;
    MeteorSkillBullet* meteor = obj->GetComponent<MeteorSkillBullet>();
    if (!meteor) {
        engine::Log::Warning("Meteor " + meteorObject.id + " has no MeteorSkillBullet");
        engine::Destroy(obj);
        return;
    }
    // The landing point is one unit further along x than the start, which slants the fall: from x
    // 3 to x 4.
    meteor->Initialization(skillData.SkillStats, engine::Vec3{x + 1, groundY, 0},
                           skillData.SkillId);
}

}  // namespace Quarlow::TowerDefense
