#pragma once

#include <vector>

#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/tween/Tween.h"

namespace engine {
class Figure;
class GameObject;
}  // namespace engine

namespace Quarlow::TowerDefense {

class Character;

// Hangs over its target, follows it and strikes it once a second while the sky flashes. The sky
// flash is shared by every cloud alive: it goes light only when the last of them ends.
class ThunderCloud : public engine::Behaviour {
public:
    static constexpr float FLASH_SECONDS = 1.33f;
    static constexpr engine::Vec3 LOCAL_OFFSET{0, 4, 0};

    // The skill whose damage the strikes count for; the slot sets it before Initialization.
    int skillId = 0;
    Stats stats;
    engine::WeakRef<Character> target;
    engine::GameObject* thunderObject = nullptr;
    engine::Color lightSkyColor{1, 1, 1, 1};
    engine::Color darkSkyColor{0.3f, 0.3f, 0.4f, 1};
    float timer = 0;
    float lifeTime = 0;
    engine::Tween flashSeq;
    std::vector<engine::GameObject*> upscaleObjects;

    void Initialization(Character* target, const Stats& unitStats);

    void FixedUpdate() override;
    void OnDisable() override;

    bool IsFlashing() const { return flashing_; }

private:
    void StartFlash();
    void StopFlash();
    std::vector<ThunderCloud*> OtherFlashingClouds() const;

    engine::WeakRef<engine::Figure> sky_;
    bool flashing_ = false;
    bool initialised_ = false;
};

}  // namespace Quarlow::TowerDefense
