#include "ui/NewMonsterEncounterUI.h"

#include <algorithm>

#include "battle/MonsterData.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "ui/BossEncounterUI.h"

namespace Quarlow::UI {

thread_local int NewMonsterEncounterUI::enabledCount_ = 0;

void NewMonsterEncounterUI::OnEnable() {
    ++enabledCount_;
    EventRegister::EventStart<NewMonsterUIEvent>(this);
}

void NewMonsterEncounterUI::OnDisable() {
    --enabledCount_;
    EventRegister::EventStop<NewMonsterUIEvent>(this);
}

void NewMonsterEncounterUI::OnEvent(NewMonsterUIEvent eventType) {
    const TowerDefense::MonsterData* data = eventType.NewMonster;
    if (std::find(monsterDatas.begin(), monsterDatas.end(), data) != monsterDatas.end()) return;
    monsterDatas.push_back(data);
    ShowNext();
}

void NewMonsterEncounterUI::ShowNext() {
    if (isShowing || monsterDatas.empty()) return;
    // The boss banner has the screen; it hands it back when it goes.
    if (const BossEncounterUI* boss = engine::World::Current().FindObjectOfType<BossEncounterUI>();
        boss && boss->IsShowing())
        return;
    isShowing = true;
    if (const TowerDefense::MonsterData* data = monsterDatas.front()) {
        if (engine::Image* icon = monsterIcon.Get()) icon->sprite = data->MonsterIcon;
        if (engine::Text* name = monsterName.Get()) name->text = data->MonsterName;
        if (engine::Text* desc = monsterDesc.Get()) desc->text = data->MonsterDesc;
    }
    engine::GameObject* panel = newMonsterUIObject.Get();
    engine::RectTransform* rect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        // Nothing to slide: the entry is done at once so that the queue keeps moving.
        SlideEnded();
        return;
    }
    // Each entry slides in from its parking place right of the screen; the panel is authored
    // where it shows.
    rect->anchoredPosition.x = SLIDE_OUT_X;
    panel->SetActive(true);
    engine::WeakRef<engine::RectTransform> r(rect);
    auto get = [r] { return r ? r->anchoredPosition.x : 0.0f; };
    auto set = [r](float x) {
        if (engine::RectTransform* t = r.Get()) t->anchoredPosition.x = x;
    };
    engine::Tweens::NewSequence()
        .Append(engine::Tweens::To(get, set, SLIDE_IN_X, SLIDE_SECONDS).SetTarget(rect))
        .AppendInterval(HOLD_SECONDS)
        .Append(engine::Tweens::To(get, set, SLIDE_OUT_X, SLIDE_SECONDS).SetTarget(rect))
        .SetTarget(this)
        .OnComplete([this] { SlideEnded(); });
}

void NewMonsterEncounterUI::SlideEnded() {
    if (engine::GameObject* panel = newMonsterUIObject.Get()) panel->SetActive(false);
    isShowing = false;
    if (!monsterDatas.empty()) monsterDatas.erase(monsterDatas.begin());
}

}  // namespace Quarlow::UI
