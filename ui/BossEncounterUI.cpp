/*
 * Shows the boss banner, or holds the boss back while the new-monster banner is up. OnEvent either
 * shows the boss at once or stores it with waiting_ set; Update then watches the other banner and
 * calls Show when it has gone. Show starts the timer that ends in Hide, which gives the turn back
 * through ShowWaiting.
 */
#include "ui/BossEncounterUI.h"

#include "battle/MonsterData.h"
#include "engine/World.h"
#include "ui/NewMonsterEncounterUI.h"
#include "ui/ScreenOnly.h"

namespace Quarlow::UI {

void BossEncounterUI::OnEnable() {
    EventRegister::EventStart<BossEncounterUIEvent>(this);
}

void BossEncounterUI::OnDisable() {
    EventRegister::EventStop<BossEncounterUIEvent>(this);
}

namespace {
// Null when the world has none, which callers take as nothing to wait for.
NewMonsterEncounterUI* NewMonsterBanner() {
    return engine::World::Current().FindObjectOfType<NewMonsterEncounterUI>();
}
}  // namespace

bool BossEncounterUI::IsShowing() const {
    const engine::GameObject* panel = bossUIObject.Get();
    return panel && panel->activeSelf();
}

void BossEncounterUI::Update() {
    if (DropUnshownFrameCall(*this, engine::World::CALLS_UPDATE)) return;
    if (!waiting_) return;
    // While the one banner there is stays on show the boss goes on waiting; only then is the
    // world not searched every frame.
    if (const NewMonsterEncounterUI* seen = waitingFor_.Get();
        seen && seen->isShowing && seen->isActiveAndEnabled() &&
        NewMonsterEncounterUI::EnabledCount() == 1)
        return;
    // With several banners enabled, or the remembered one gone, the search may find another that
    // is showing, and the boss then waits for that one.
    NewMonsterEncounterUI* other = NewMonsterBanner();
    waitingFor_ = other;
    if (other && other->isShowing) return;
    waiting_ = false;
    waitingFor_.Reset();
    Show(waitingBoss_);
}

void BossEncounterUI::OnEvent(BossEncounterUIEvent eventType) {
    if (NewMonsterEncounterUI* other = NewMonsterBanner(); other && other->isShowing) {
        waiting_ = true;
        // There is one waiting place: a second boss arriving during the wait replaces the first.
        waitingBoss_ = eventType.Boss;
        waitingFor_ = other;
        return;
    }
    Show(eventType.Boss);
}

void BossEncounterUI::Hide() {
    if (engine::GameObject* panel = bossUIObject.Get()) panel->SetActive(false);
    // The panel is already off here, so IsShowing is false by the time the waiting kinds get their
    // turn.
    if (NewMonsterEncounterUI* other = NewMonsterBanner()) other->ShowWaiting();
}

void BossEncounterUI::Show(const TowerDefense::MonsterData* boss) {
    // A null boss leaves the previous picture and texts in place, but the panel still opens and
    // the timer still runs.
    if (boss) {
        if (engine::Image* icon = monsterIcon.Get()) icon->sprite = boss->MonsterIcon;
        if (engine::Text* name = monsterName.Get()) name->text = boss->MonsterName;
        if (engine::Text* desc = monsterDesc.Get()) desc->text = boss->MonsterDesc;
    }
    if (engine::GameObject* panel = bossUIObject.Get()) panel->SetActive(true);
    // A second boss restarts the 2 s.
    CancelInvoke("HideBossUI");
    Invoke("HideBossUI", SHOW_SECONDS, [this] { Hide(); });
}

}  // namespace Quarlow::UI
