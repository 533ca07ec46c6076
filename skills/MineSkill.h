#pragma once

#include "battle/SummonBuilding.h"

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

// A mine kept on the field by a summon skill. An explosive one blows up under the first monster
// that touches it and comes back after the slot's reload; a poison one drains the regeneration
// of every monster standing on it.
class MineSkill : public SummonBuilding {
public:
    engine::GameObject* mineImage = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;
    void ResetData() override;
    void PlayBuildingDestroySound() override;
};

}  // namespace Quarlow::TowerDefense
