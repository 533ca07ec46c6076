#pragma once

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"

namespace engine {
class Behaviour;
class FightMarks;
class World;
}  // namespace engine

namespace Quarlow::TowerDefense {
class Tower;
}

namespace brindle_app {

// Turns the fight's notices into marks on the picture: a struck monster or tower flashes (its
// health fell since the last frame), a monster's death leaves a burst, a fallen tower lies in
// ruins, and blows on the tower and a boss's fall shake the screen. It only reads the fight.
class FightEffects : public GameEventListener<MonsterKilledEvent>,
                     public GameEventListener<TowerLossHealthEvent>,
                     public GameEventListener<PlayerTowerDestroyedEvent>,
                     public GameEventListener<BossKilledEvent> {
public:
    static constexpr float TOWER_HIT_SHAKE = 0.06f;
    static constexpr float TOWER_FALL_SHAKE = 0.4f;
    static constexpr float BOSS_FALL_SHAKE = 0.3f;

    // `now` gives the time the marks are made at (the renderer's clock).
    FightEffects(engine::FightMarks& marks, const engine::World& world);
    ~FightEffects() override;
    FightEffects(const FightEffects&) = delete;
    FightEffects& operator=(const FightEffects&) = delete;

    // Once a frame, before drawing.
    void Update();
    // A new match: nothing carries over.
    void Reset();

    void OnEvent(MonsterKilledEvent e) override;
    void OnEvent(TowerLossHealthEvent e) override;
    void OnEvent(PlayerTowerDestroyedEvent e) override;
    void OnEvent(BossKilledEvent e) override;

private:
    double Now() const;
    // Which behaviour classes are monsters or towers, asked once per class: a frame's search of
    // every behaviour then casts only the monsters and towers.
    struct Kind {
        bool monster, tower;
    };
    Kind KindOf(const engine::Behaviour& behaviour);

    engine::FightMarks& marks_;
    const engine::World& world_;
    std::unordered_map<std::uint64_t, int> health_;  // by the figure's object
    std::unordered_map<const std::type_info*, Kind> kinds_;
    struct Recent {
        const std::type_info* type = nullptr;
        Kind kind{};
    };
    static constexpr std::size_t RECENT = 16;
    Recent recent_[RECENT];
    std::vector<Quarlow::TowerDefense::Tower*> towers_;
};

}  // namespace brindle_app
