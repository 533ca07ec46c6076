/*
 * Strikes the first listed target when the charge animation ends. SkillUsing schedules the tower
 * shake and starts the animation, whose Complete callback lands the hit. If the use is dropped
 * because its target left, OnTriggerExit cancels the shake and frees the boss.
 */
#include "skills/BossChargeSkill.h"

#include "battle/Boss.h"
#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/GameValue.h"
#include "engine/Figure.h"

namespace Quarlow::TowerDefense {

void BossChargeSkill::SkillUsing() {
    ++useCount_;
    BossChargeSkill_Start();
    std::shared_ptr<engine::FigureTrackEntry> entry;
    if (skeletonAnimation)
        entry = skeletonAnimation->SetAnimation(0, std::string(GAME_VALUE::ANIMATION_BOSS1_SKILL),
                                                false);
    // Without an animation no callback would come to end the use, so the hit lands at once.
    if (!entry) {
        BossChargeSkill_Complete();
        return;
    }
    engine::WeakRef<BossChargeSkill> self(this);
    // If use 1 is dropped and use 2 has begun, a late callback from the first carries 1, finds the
    // counter at 2 and does nothing.
    const int use = useCount_;
    entry->Complete = [self, use](engine::FigureTrackEntry&) {
        BossChargeSkill* slot = self.Get();
        if (slot && slot->useCount_ == use && slot->currentSkillState == SkillStates::SkillUsing)
            slot->BossChargeSkill_Complete();
    };
}

void BossChargeSkill::BossChargeSkill_Start() {
    Invoke("BossChargeSkill_Start", SHAKE_DELAY, [this] {
        // Checked when the delay runs out, because the target may have left since the charge
        // began.
        if (!FightingBoss() || skillTargetData.empty()) return;
        const BossSkillTargetData& first = skillTargetData.front();
        if (first.SkillTarget != BossSkillTarget::Tower) return;
        if (Tower* t = first.TowerTarget.Get()) t->TowerShake();
    });
}

void BossChargeSkill::BossChargeSkill_Complete() {
    if (FightingBoss() && !skillTargetData.empty() && skillData) {
        // A copy, because the hit may take the target off the list and leave a reference dangling.
        const BossSkillTargetData first = skillTargetData.front();
        const int attack = skillData->SkillStats.Attack;
        if (first.SkillTarget == BossSkillTarget::Unit) {
            if (SummonUnit* u = first.UnitTarget.Get()) u->CharacterAttacked(attack);
        } else if (Tower* t = first.TowerTarget.Get()) {
            t->Attacked(attack);
        } else if (SubTower* s = first.SubTowerTarget.Get()) {
            s->Attacked(attack);
        }
    }
    // The boss is released even when the target left meanwhile: otherwise it would stand frozen
    // until its next charge found someone.
    FinishUse();
}

void BossChargeSkill::OnTriggerExit(engine::Collider& other) {
    // Comparing the state before and after DropTarget shows whether this exit ended the use.
    const bool wasUsing = currentSkillState == SkillStates::SkillUsing;
    DropTarget(other);
    if (!wasUsing || currentSkillState == SkillStates::SkillUsing) return;
    // The dropped use will not strike; let the boss move on until the slot gets its turn again.
    CancelInvoke("BossChargeSkill_Start");
    Boss* owner = boss.Get();
    // Another slot may hold the boss's turn by now, and that one must not be ended here.
    if (owner && owner->currentSkill == this) owner->UseSkillComplete();
}

}  // namespace Quarlow::TowerDefense
