#pragma once

#include <vector>

#include "battle/SkillData.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "skills/CurrentSkillData.h"

namespace Quarlow::TowerDefense {

class TowerManager;

// The player's skills of the running match and the offer rules of the level-up choice: what may
// be offered, how many upgrades are left, and how a pick changes the tower.
class SkillManager : public engine::Behaviour, public GameEventListener<SkillSlotCreatedEvent> {
public:
    static thread_local engine::WeakRef<SkillManager> Instance;

    std::vector<CurrentSkillData> autoActiveSkillList;
    std::vector<CurrentSkillData> passiveSkillList;
    // The scene's; TowerManager::Instance when not set.
    engine::WeakRef<TowerManager> towerManager;
    // The game's skill catalogue, set in the scene (the game-wide data cannot see skills).
    const SkillList* skillList = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // How many slot-skill and stat-boost choices are available.
    int GetAvaibleActiveUpgradeSkill() const;
    int GetAvaiblePassiveUpgradeSkill() const;

    CurrentSkillData* GetAutoActiveSkillData(int skillId);
    CurrentSkillData* GetPassiveSkillData(int skillId);

    // Every slot skill that may be offered now, in catalogue order (may hold one twice when the
    // catalogue does).
    std::vector<SkillData*> GetOfferableSkills() const;
    // One offerable skill drawn uniformly, or null when none is left.
    SkillData* GetRandomSkill() const;
    // The same, leaving out the skills already on offer: null once they are all taken.
    SkillData* GetRandomSkill(const std::vector<SkillData*>& exclude) const;
    // Up to `slotLeft` distinct one-time picks.
    std::vector<SkillData*> GetRandomNoSlotSkill(int slotLeft) const;
    static bool IsContainSkillInList(const std::vector<CurrentSkillData>& list, int skillId);

    // A picked stat boost.
    void ChangeTowerStats(SkillData* skill);
    // A picked slot skill (or a one-time pick without stat changes).
    void AddSkillToTower(SkillData* skill);
    void OnEvent(SkillSlotCreatedEvent e) override;
    // The skills the next campaign level unlocks, in catalogue order.
    std::vector<SkillData*> GetAllNewSkill() const;

    const std::vector<SkillData*>& Catalogue() const;

private:
    TowerManager* Towers() const;
    static int HighestLevelId();
    static int CurrentLevelId();
};

}  // namespace Quarlow::TowerDefense
