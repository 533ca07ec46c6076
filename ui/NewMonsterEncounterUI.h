#pragma once

#include <vector>

#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// The slide-in banner for each monster kind met for the first time. Kinds that arrive while one
// is shown wait in monsterDatas; the oldest waiting one is shown at the next new-monster event.
class NewMonsterEncounterUI : public engine::Behaviour,
                              public GameEventListener<NewMonsterUIEvent> {
public:
    static constexpr float SLIDE_IN_X = 0;
    static constexpr float SLIDE_OUT_X = 460;
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float HOLD_SECONDS = 2;

    engine::WeakRef<engine::GameObject> newMonsterUIObject;
    engine::WeakRef<engine::Image> monsterIcon;
    engine::WeakRef<engine::Text> monsterName;
    engine::WeakRef<engine::Text> monsterDesc;
    bool isShowing = false;
    std::vector<const TowerDefense::MonsterData*> monsterDatas;

    void OnEnable() override;
    void OnDisable() override;
    void OnEvent(NewMonsterUIEvent eventType) override;
    // The oldest waiting kind, unless a banner is on show.
    void ShowWaiting() { ShowNext(); }
    // How many banners of this thread's game are enabled now: with just one, a banner found once
    // is the one a search would find while it stays enabled.
    static int EnabledCount() { return enabledCount_; }

private:
    static thread_local int enabledCount_;
    void ShowNext();
    void SlideEnded();
};

}  // namespace Quarlow::UI
