/*
 * Fills one skill entry with its icon and name, and keeps its aura turning from OnEnable until
 * OnDisable.
 */
#include "ui/NewSkillItem.h"

#include "battle/SkillData.h"
#include "engine/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Quarlow::UI {

void NewSkillItem::OnEnable() {
    if (!auraObject) return;
    // Real time: the popup is up while the game is paused.
    engine::Tweens::LocalRotate(*auraObject, auraObject->localRotationZ() + 360, AURA_TURN_SECONDS)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental)
        .SetUpdate(true);
}

void NewSkillItem::OnDisable() {
    // The turn loops with a count of -1 and so has no end of its own; it is stopped here, before
    // the next OnEnable starts another.
    if (auraObject) engine::Tweens::Kill(auraObject->gameObject());
}

void NewSkillItem::Initialization(const TowerDefense::SkillData* skill) {
    if (!skill) return;
    if (engine::Image* icon = skillIcon.Get()) icon->sprite = skill->SkillIcon;
    if (engine::Text* name = skillName.Get()) name->text = skill->SkillName;
}

}  // namespace Quarlow::UI
