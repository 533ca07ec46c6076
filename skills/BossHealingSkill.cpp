/*
 * Applies the skill's first stat change to the living monsters near the boss. The trigger
 * callbacks keep surroundMonster up to date, and SkillUsing walks it, ends the use and then plays
 * the sound and animation.
 */
#include "skills/BossHealingSkill.h"

#include <algorithm>

#include "battle/Boss.h"
#include "core/GameValue.h"
#include "core/TagValue.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "services/AudioManager.h"

namespace Quarlow::TowerDefense {

namespace {
constexpr const char* HEAL_ANIMATION = "boss2_skill";
}

void BossHealingSkill::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    if (!m) return;
    // A monster can enter with more than one collider; listed twice, it would get the change twice
    // per use.
    if (std::none_of(surroundMonster.begin(), surroundMonster.end(),
                     [m](const auto& r) { return r == m; }))
        surroundMonster.emplace_back(m);
}

void BossHealingSkill::OnTriggerExit(engine::Collider& other) {
    if (!other.gameObject()->CompareTag(TAG_VALUE::MONSTER_TAG)) return;
    Monster* m = other.gameObject()->GetComponentInParent<Monster>();
    // Drops just the monster that left; when the collider has no Monster, expired references are
    // swept out instead.
    std::erase_if(surroundMonster, [m](const auto& r) { return m ? r.RefersTo(m) : !r; });
}

void BossHealingSkill::SkillUsing() {
    if (skillData && !skillData->SkillModifyStatsDatas.empty()) {
        const SkillModifyStatsData& m = skillData->SkillModifyStatsDatas.front();
        // Walked as a copy, so a change to the list during the walk cannot break the loop.
        const auto monsters = surroundMonster;
        for (const auto& ref : monsters) {
            Monster* monster = ref.Get();
            if (monster && !monster->isDead)
                monster->ModifyStats(m.ModifyStats, m.Amount, m.IsPercent);
        }
    }
    FinishUse();
    AudioManager::Instance()->PlaySkillSound(GAME_VALUE::SOUND_BOSS2_SKILL, false);
    // Only for show: the use has already ended, so a figure without this animation loses nothing
    // else.
    if (skeletonAnimation && skeletonAnimation->HasAnimation(HEAL_ANIMATION))
        skeletonAnimation->SetAnimation(0, HEAL_ANIMATION, false);
}

}  // namespace Quarlow::TowerDefense
