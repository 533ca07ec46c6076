/*
 * Takes a hero's active skill from ready to used and back to ready. Initialization picks the skill
 * and leaves the button ready; a press goes to UseActiveSkill, which calls the tower, zeroes the
 * timer and locks the button, and Update then adds up game time until it unlocks. Both hang on
 * canUseSkill: Update works only while it is false, UseActiveSkill only while it is true.
 */
#include "ui/ActiveSkillButton.h"

#include "battle/HeroData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace Quarlow::UI {

void ActiveSkillButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        clickListener_ = button->onClick.AddListener([this] { UseActiveSkill(); });
}

void ActiveSkillButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(clickListener_);
}

void ActiveSkillButton::Initialization(const TowerDefense::HeroData* data) {
    skill = nullptr;
    // The first active skill in list order wins; null entries are passed over, and null data
    // leaves no skill.
    if (data)
        for (const TowerDefense::SkillData* s : data->HeroSkills)
            if (s && s->SkillType == TowerDefense::SkillType::Active) {
                skill = s;
                break;
            }
    // Every hero is expected to have a button skill; without one the button starts ready and
    // the tower ignores the press.
    timer = skill ? static_cast<float>(skill->SkillCooldown) : 0.0f;
    if (engine::Image* fill = skillCooldown.Get()) fill->SetFillAmount(1);
    canUseSkill = true;
    if (engine::Image* icon = iconSkill.Get()) {
        if (skill) icon->sprite = skill->SkillIcon;
        icon->color = activeColor;
    }
}

void ActiveSkillButton::Update() {
    if (canUseSkill) return;
    timer += engine::Time::deltaTime();
    const float cooldown = skill ? static_cast<float>(skill->SkillCooldown) : 0.0f;
    // With a cooldown of 8 s and 2 s counted the fill is 0.25; a cooldown of 0 shows full and
    // unlocks in this same call.
    if (engine::Image* fill = skillCooldown.Get())
        fill->SetFillAmount(cooldown > 0 ? timer / cooldown : 1.0f);
    if (timer >= cooldown) {
        canUseSkill = true;
        if (engine::Image* icon = iconSkill.Get()) icon->color = activeColor;
    }
}

void ActiveSkillButton::UseActiveSkill() {
    if (!canUseSkill) return;
    if (TowerDefense::Tower* t = tower.Get()) t->UseActiveSkill();
    timer = 0;
    canUseSkill = false;
    if (engine::Image* icon = iconSkill.Get()) icon->color = inactiveColor;
}

}  // namespace Quarlow::UI
