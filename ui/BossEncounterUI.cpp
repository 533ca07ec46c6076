#include "ui/BossEncounterUI.h"

#include "battle/MonsterData.h"

namespace Quarlow::UI {

void BossEncounterUI::OnEnable() {
    EventRegister::EventStart<BossEncounterUIEvent>(this);
}

void BossEncounterUI::OnDisable() {
    EventRegister::EventStop<BossEncounterUIEvent>(this);
}

void BossEncounterUI::OnEvent(BossEncounterUIEvent eventType) {
    const TowerDefense::MonsterData* boss = eventType.Boss;
    if (boss) {
        if (engine::Image* icon = monsterIcon.Get()) icon->sprite = boss->MonsterIcon;
        if (engine::Text* name = monsterName.Get()) name->text = boss->MonsterName;
        if (engine::Text* desc = monsterDesc.Get()) desc->text = boss->MonsterDesc;
    }
    if (engine::GameObject* panel = bossUIObject.Get()) panel->SetActive(true);
    // A second boss restarts the 2 s.
    CancelInvoke("HideBossUI");
    Invoke("HideBossUI", SHOW_SECONDS, [this] {
        if (engine::GameObject* panel = bossUIObject.Get()) panel->SetActive(false);
    });
}

}  // namespace Quarlow::UI
