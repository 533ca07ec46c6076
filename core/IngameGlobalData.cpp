/*
 * Registers one scene's set of anchors as the thread's current instance and draws random building
 * spots from its list.
 */
#include "core/IngameGlobalData.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace Quarlow::TowerDefense {

thread_local engine::WeakRef<IngameGlobalData> IngameGlobalData::Instance;

void IngameGlobalData::Awake() {
    // A second live instance removes itself and returns before it can replace the registered one.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

engine::Vec3 IngameGlobalData::GetRandomBuildingPos() {
    if (summonBuildingPosition.empty()) {
        engine::Log::Warning("No building positions in this scene; building at the origin");
        return {};
    }
    // The empty list has returned above, so the range holds at least one index.
    const int count = static_cast<int>(summonBuildingPosition.size());
    return summonBuildingPosition[static_cast<std::size_t>(engine::Random::Sim().Range(0, count))];
}

}  // namespace Quarlow::TowerDefense
