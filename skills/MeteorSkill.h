#pragma once

#include "engine/Transform.h"
#include "engine/content/References.h"
#include "skills/SkillBullet.h"

namespace Quarlow::TowerDefense {

// A meteor shower: stays where it was made and drops a meteor every half second for its skill's
// duration, each landing at random in a band 2 to 4 units wide around it, shifted one unit along x.
class MeteorSkill : public SkillBullet {
public:
    static constexpr float METEOR_INTERVAL = 0.5f;
    static constexpr int MIN_BAND = 2;
    static constexpr int MAX_BAND = 4;

    engine::Transform* meteorRange1 = nullptr;
    engine::Transform* meteorRange2 = nullptr;
    engine::content::TemplateRef meteorObject;
    float duration = 10;
    float meteorInterval = 0;

    void Start() override;
    void FixedUpdate() override;

private:
    void DropMeteor();
};

}  // namespace Quarlow::TowerDefense
