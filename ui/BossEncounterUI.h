#pragma once

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

class NewMonsterEncounterUI;

// The banner that introduces the boss for 2 s of game time. The two banners take turns: a boss
// that arrives while the new-monster banner is on show waits for it to end, and new kinds met
// while the boss is on show wait for the boss banner to go.
class BossEncounterUI : public engine::Behaviour, public GameEventListener<BossEncounterUIEvent> {
public:
    static constexpr float SHOW_SECONDS = 2;

    engine::WeakRef<engine::GameObject> bossUIObject;
    engine::WeakRef<engine::Image> monsterIcon;
    engine::WeakRef<engine::Text> monsterName;
    engine::WeakRef<engine::Text> monsterDesc;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnEvent(BossEncounterUIEvent eventType) override;
    bool IsShowing() const;

private:
    void Show(const TowerDefense::MonsterData* boss);
    void Hide();

    bool waiting_ = false;
    const TowerDefense::MonsterData* waitingBoss_ = nullptr;
    // The banner the boss waits for, as last found.
    engine::WeakRef<NewMonsterEncounterUI> waitingFor_;
};

}  // namespace Quarlow::UI
