/*
 * Shows one picked skill as an icon with its level and its reload. Start announces the icon with
 * an event, Initialization sets picture and level 1, and UpgradeLevel raises the level.
 * StartCooldown sets a timer that Update counts down and draws as the overlay's fill, spending any
 * stun time first.
 */
#include "ui/SelectedSkill.h"

#include <string>

#include "battle/SkillData.h"
#include "core/Events.h"
#include "core/GameData.h"
#include "core/GameValue.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/ScreenOnly.h"

namespace Quarlow::UI {

using TowerDefense::GAME_VALUE;

void SelectedSkill::ShowLevel(engine::Text* text, engine::Image* border, int level) {
    // The highest level itself is still a number: were MAX_SKILL_LEVEL 5, level 5 would read "5"
    // and level 6 "MAX".
    const bool max = level > GAME_VALUE::MAX_SKILL_LEVEL;
    const TowerDefense::GameData* data = TowerDefense::GameData::Instance.Get();
    if (text) {
        text->text = max ? "MAX" : std::to_string(level);
        if (data) text->color = max ? data->MaxLevelTextColor : data->NotMaxLevelTextColor;
    }
    if (border && data)
        border->sprite = max ? data->MaxLevelBorderSprite : data->NotMaxLevelBorderSprite;
}

void SelectedSkill::Start() {
    NewSkillCreatedEvent::Trigger(this);
}

void SelectedSkill::ShowCooldown(bool shown) {
    if (engine::Image* image = cooldownImage.Get()) image->gameObject()->SetActive(shown);
}

void SelectedSkill::Initialization(const TowerDefense::SkillData* skill) {
    if (!skill) return;
    SkillId = skill->SkillId;
    if (engine::Image* icon = skillIcon.Get()) icon->sprite = skill->SkillIcon;
    currentLevel = 1;
    ShowLevel(levelText.Get(), levelTextBorderImage.Get(), currentLevel);
    // The other skill types hide the overlay here instead of waiting for the first Update.
    if (skill->SkillType != TowerDefense::SkillType::AutoActive) ShowCooldown(false);
}

void SelectedSkill::StartCooldown(float cooldownTime) {
    // A call during a running reload is ignored until Update ends that reload or IsSpawn clears
    // the flag.
    if (isCooldown) return;
    isCooldown = true;
    // This keeps the full length as the divisor while timer counts down: with 4 seconds in all and
    // 1 left, the fill is 0.25.
    cooldownTimer = cooldownTime;
    timer = cooldownTime;
    ShowCooldown(true);
    if (engine::Image* image = cooldownImage.Get()) image->SetFillAmount(1);
}

void SelectedSkill::IsSpawn() {
    // Just the flag is cleared: the timer and overlay run on, but the next StartCooldown is
    // accepted at once.
    isCooldown = false;
}

void SelectedSkill::IsStunned(float stunDuration) {
    stunTimer = stunDuration;
}

void SelectedSkill::Update() {
    // The icon's reload is the slot's, shown here; the slot keeps its own.
    if (DropUnshownFrameCall(*this, engine::World::CALLS_UPDATE)) return;
    const float dt = engine::Time::deltaTime();
    // A frame spent on the stun takes nothing from the reload, even if the stun ends within it:
    // with 0.01 left and a step of 0.02, the reload moves again on the next frame.
    if (stunTimer > 0) {
        stunTimer -= dt;
    } else if (timer > 0) {
        timer -= dt;
        if (engine::Image* image = cooldownImage.Get())
            image->SetFillAmount(cooldownTimer > 0 ? timer / cooldownTimer : 0);
    } else {
        isCooldown = false;
        ShowCooldown(false);
    }
}

void SelectedSkill::UpgradeLevel() {
    currentLevel += 1;
    ShowLevel(levelText.Get(), levelTextBorderImage.Get(), currentLevel);
}

}  // namespace Quarlow::UI
