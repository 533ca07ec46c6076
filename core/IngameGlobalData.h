#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

// The anchors of one battle scene that spawned things attach to. The anchors are objects of the
// same scene and live exactly as long as this object does.
class IngameGlobalData : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<IngameGlobalData> Instance;

    engine::Transform* SkyTransform = nullptr;
    engine::Transform* SummonUnitTransform = nullptr;
    engine::Transform* DroneTransform = nullptr;
    engine::Transform* SubTowerTransform = nullptr;
    engine::Transform* SubBuildingTransform = nullptr;
    // Its height is the ground line.
    engine::Transform* GroundTransform = nullptr;
    engine::Transform* MonsterSpawnerTransform = nullptr;
    engine::Transform* MonsterMeteorTransform = nullptr;
    std::vector<engine::Transform*> RocketCurvePoints;
    std::vector<engine::Vec3> summonBuildingPosition;
    std::vector<int> usedBuildingPos;

    // The first one of a scene becomes Instance; it is not kept across scenes.
    void Awake() override;

    // A uniformly drawn candidate building position (simulation random).
    engine::Vec3 GetRandomBuildingPos();
};

}  // namespace Quarlow::TowerDefense
