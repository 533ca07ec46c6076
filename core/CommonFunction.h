#pragma once

#include <concepts>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/InGameData.h"
#include "core/Stats.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

// What a closest-target search needs of a candidate: the fields every character carries (its own
// stat block and its aim point) and the component accessors of the engine.
template <class M>
concept TargetCandidate = requires(const M& m) {
    { m.characterStats.CanBeTargeted } -> std::convertible_to<bool>;
    { m.targetPoint } -> std::convertible_to<const engine::Transform*>;
    { m.gameObject() } -> std::convertible_to<const engine::GameObject*>;
    { m.transform().position() } -> std::convertible_to<engine::Vec3>;
};

// The stat arithmetic shared by actors and skills.
class CommonFunction {
public:
    CommonFunction() = delete;

    // Attack intervals in seconds: the tuning base divided by (bonus + 1).
    static float GetCurrentAttackSpeed(float bonus);
    static float GetCurrentSummonAttackSpeed(float bonus);
    static float GetCurrentMonsterAttackSpeed(float bonus);

    // EXP the tower needs to leave `currentLevel` (0 is the first level).
    static int GetRequiredEXP(int currentLevel);
    // 50 more health for every full 10 waves.
    static int GetCurrentMaxHP(int currentMaxHP, int currentWave);

    static Stats CloneCharacterStats(const Stats& clonedStats, float modifier);
    static Stats CloneTowerStats(const Stats& clonedStats);
    static Stats CloneSubTowerStats(const Stats& clonedStats);
    static Stats CombineStats(const Stats& originalStats, const Stats& combinedStats);

    // (1, 0, 0) when the target is to the right, otherwise (-1, 0, 0); only x is looked at.
    static engine::Vec3 GetDirectionBetweenTwoPoints(engine::Vec3 basePoint,
                                                     engine::Vec3 targetPoint);

    // Closest live, active, targetable candidate by root position; ties keep the earlier one.
    // When none qualifies, the first element is the answer if it is targetable.
    template <TargetCandidate M>
    static M* GetClosetCharacter(const std::vector<engine::WeakRef<M>>& monsterInRange,
                                 engine::Vec3 currentPos);

    // Closest candidate other than `charWillDie`, measured to aim points; ties go to the later
    // one. The first remaining element stands as the answer unless it is gone or untargetable.
    template <TargetCandidate M>
    static M* GetClosetCharacter(const std::vector<engine::WeakRef<M>>& monsterInRange,
                                 engine::Vec3 currentPos,
                                 const std::type_identity_t<M>* charWillDie);

    // The match controller's authored `Level`, which feeds the health bonus of every character
    // copy. The match controller sets it when its scene starts and puts it back to 0 when it goes;
    // it is 0 outside a match. Per thread, like every game-wide value.
    static void SetMatchLevel(int level);
    static int MatchLevel();

    // The tuning record of the game data; a zero record (with one warning line per thread) when
    // none is loaded yet.
    static const InGameData& Tuning();

    // Ceiling of a single-precision value as an int, saturated at the int range; NaN gives 0.
    static int CeilToInt(float value);

private:
    template <TargetCandidate M>
    static engine::Vec3 AimPoint(const M& m) {
        return m.targetPoint ? m.targetPoint->position() : m.transform().position();
    }
    template <TargetCandidate M>
    static bool Qualifies(const M* m) {
        return m && m->gameObject()->activeInHierarchy() && m->characterStats.CanBeTargeted;
    }
};

template <TargetCandidate M>
M* CommonFunction::GetClosetCharacter(const std::vector<engine::WeakRef<M>>& monsterInRange,
                                      engine::Vec3 currentPos) {
    if (monsterInRange.empty()) return nullptr;
    M* first = monsterInRange.front().Get();
    M* answer = (first && first->characterStats.CanBeTargeted) ? first : nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& ref : monsterInRange) {
        M* m = ref.Get();
        if (!Qualifies(m)) continue;
        float d = engine::Vec3::Distance(currentPos, m->transform().position());
        if (best > d) {
            best = d;
            answer = m;
        }
    }
    return answer;
}

template <TargetCandidate M>
M* CommonFunction::GetClosetCharacter(const std::vector<engine::WeakRef<M>>& monsterInRange,
                                      engine::Vec3 currentPos,
                                      const std::type_identity_t<M>* charWillDie) {
    // Walks the list as if the first occurrence of charWillDie had been removed from a copy.
    bool dropped = false;
    M* answer = nullptr;
    float best = 0;
    bool haveFirst = false;
    for (const auto& ref : monsterInRange) {
        if (!dropped && charWillDie && ref.RefersTo(charWillDie)) {
            dropped = true;
            continue;
        }
        M* m = ref.Get();
        if (!haveFirst) {
            haveFirst = true;
            if (!m || !m->characterStats.CanBeTargeted) return nullptr;
            answer = m;
            best = engine::Vec3::Distance(currentPos, AimPoint(*m));
            continue;
        }
        if (!Qualifies(m)) continue;
        float d = engine::Vec3::Distance(currentPos, AimPoint(*m));
        if (best >= d) {
            best = d;
            answer = m;
        }
    }
    return answer;
}

}  // namespace Quarlow::TowerDefense
