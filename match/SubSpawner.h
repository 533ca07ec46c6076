#pragma once

#include <string_view>
#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "match/WaveMonsterData.h"

namespace Quarlow::TowerDefense {

class Tower;

// One spawn group: releases the monsters of one entry from its own pool at the entry's interval
// and removes itself, with its monsters, once it has been stopped and its survivors are gone.
class SubSpawner : public engine::Behaviour,
                   public GameEventListener<MonsterKilledEvent>,
                   public GameEventListener<BossKilledEvent> {
public:
    static constexpr int POOL_START_SIZE = 10;
    static constexpr std::string_view SPAWN_ACTION = "SpawnMonster";

    // The group's own scaled copy of its entry.
    WaveMonsterData waveData;
    engine::Transform* parentTransform = nullptr;
    // The group's monster objects (its children), active or waiting, in creation order.
    std::vector<engine::WeakRef<engine::GameObject>> poolObjects;
    // After a stop: the monsters that were still on the field.
    std::vector<engine::WeakRef<engine::GameObject>> stillActiveObject;
    engine::WeakRef<Tower> targetTower;
    int spawnNeeded = 0;
    int totalSpawn = 0;
    bool isCancelSpawn = false;
    bool isBossSpawn = false;

    void OnEnable() override;
    void OnDisable() override;

    void Initialization(const WaveMonsterData& data, engine::Transform* parent, float modifier,
                        Tower* target, bool isBoss);
    // Releases one monster; the repeating action "SpawnMonster".
    void SpawnMonster();
    // Stops releasing; with `isForce`, or with no monster left on the field, the group goes now.
    void CancelSpawn(bool isForce);

    void OnEvent(MonsterKilledEvent eventType) override;
    void OnEvent(BossKilledEvent eventType) override;

    // Pooled monsters that are on the field now.
    int ActiveCount() const;

private:
    engine::GameObject* CreatePoolObject();
    void DropGoneSurvivors();

    bool templateMissing_ = false;
};

}  // namespace Quarlow::TowerDefense
