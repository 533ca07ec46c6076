#pragma once

#include <string>

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

// What a summoned unit, building or sub-tower needs of the skill slot that keeps it on the field.
class SummonOwner {
public:
    virtual ~SummonOwner() = default;
    // The skill its damage is credited to.
    virtual int SummonSkillId() const = 0;
    virtual std::string GetSkinId() const = 0;
    // The unit fell or was used up; the slot brings it back after a reload.
    virtual void UnitDestroyed(engine::GameObject* destroyedUnit) = 0;
};

}  // namespace Quarlow::TowerDefense
