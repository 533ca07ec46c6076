#pragma once

#include <vector>

#include "battle/Monster.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

struct SkillData;
class BossSkillSlot;

// A monster that carries boss skills and uses them one at a time, queueing the others.
class Boss : public Monster {
public:
    std::vector<const SkillData*> bossSkill;
    // Holds the skill slot objects.
    engine::Transform* skillBag = nullptr;
    engine::WeakRef<BossSkillSlot> currentSkill;
    std::vector<engine::WeakRef<BossSkillSlot>> queueSkill;
    std::vector<engine::WeakRef<BossSkillSlot>> skillList;

    void Start() override;
    void CharacterAttacked(int dam) override;

    // True when the slot may act now; otherwise it waits in the queue (once) for its turn.
    bool UseSkill(BossSkillSlot* skillSlot);
    using Monster::UseSkill;
    void UseSkillComplete();
    void StartUsingSkill(bool isStopMove);

protected:
    bool HasTarget() const;
};

}  // namespace Quarlow::TowerDefense
