/*
 * Turns authored tuning and stat blocks into the numbers a match runs on: attack intervals, EXP
 * costs, and copied or summed Stats. The formulas read their bases through Tuning, which falls
 * back to a zero record instead of failing. Integer sums are formed in 64 bits and then saturated,
 * so large values stop at the int range. The match level is per-thread state that
 * CloneCharacterStats reads, so SetMatchLevel has to run before characters are copied for the
 * bonus to count.
 */
#include "core/CommonFunction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/GameData.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

namespace {

thread_local int matchLevel = 0;

// Narrowing happens here, after the 64-bit arithmetic, since overflow of a signed int is
// undefined: 2147483647 + 1 comes back as 2147483647.
int ClampToInt(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int AddInts(int a, int b) {
    return ClampToInt(std::int64_t{a} + b);
}

// Bonus for every full 10 match levels.
std::int64_t LevelHealthBonus() {
    return std::int64_t{matchLevel / 10} * 50;
}

}  // namespace

void CommonFunction::SetMatchLevel(int level) {
    matchLevel = level;
}
int CommonFunction::MatchLevel() {
    return matchLevel;
}

// Looks the game data up on each call, so real values take over once it is loaded. The fallback
// record is static, which keeps the returned reference valid after the call.
const InGameData& CommonFunction::Tuning() {
    if (GameData* data = GameData::Instance.Get(); data && data->IngameData)
        return *data->IngameData;
    static thread_local const InGameData none{};
    static thread_local bool reported = false;
    if (!reported) {
        reported = true;
        engine::Log::Warning("Game tuning data is not loaded; using zero tuning values");
    }
    return none;
}

// NaN and out-of-range values are caught before the cast, which is undefined for them.
int CommonFunction::CeilToInt(float value) {
    if (std::isnan(value)) return 0;
    float c = std::ceil(value);
    // The bound is 2 to the power of 31 because the largest int, one less, has no exact float.
    if (c >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (c <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(c);
}

// A bonus of 1 halves the interval, and 0.25 divides it by 1.25.
float CommonFunction::GetCurrentAttackSpeed(float bonus) {
    return Tuning().TOWER_ATTACK_SPEED_BASE / (bonus + 1);
}

float CommonFunction::GetCurrentSummonAttackSpeed(float bonus) {
    return Tuning().CHARACTER_ATTACK_SPEED_BASE / (bonus + 1);
}

float CommonFunction::GetCurrentMonsterAttackSpeed(float bonus) {
    return Tuning().MONSTER_ATTACK_SPEED_BASE / (bonus + 1);
}

// Growth is linear: with a start of 100 the step is 15, so level 0 asks for 100, level 1 for 115
// and level 2 for 130.
int CommonFunction::GetRequiredEXP(int currentLevel) {
    const int start = Tuning().TOWER_STARTING_EXP_REQUIRED;
    if (currentLevel <= 0) return start;
    // The product comes first so that, for instance, 100 gives exactly 15 and not 15.000001.
    const int step = CeilToInt(static_cast<float>(start) * 15.0f / 100.0f);
    return ClampToInt(std::int64_t{start} + std::int64_t{currentLevel} * step);
}

int CommonFunction::GetCurrentMaxHP(int currentMaxHP, int currentWave) {
    return ClampToInt(std::int64_t{currentMaxHP} + std::int64_t{currentWave / 10} * 50);
}

// The level bonus is added before the modifier, so it is scaled too: 200 health at match level 20
// with modifier 1.5 gives (200 + 100) * 1.5 = 450. Health starts full, whatever the source had
// left.
Stats CommonFunction::CloneCharacterStats(const Stats& clonedStats, float modifier) {
    Stats s;
    const int grown = ClampToInt(std::int64_t{clonedStats.MaxHealth} + LevelHealthBonus());
    s.MaxHealth = s.Health = CeilToInt(static_cast<float>(grown) * modifier);
    s.AutoRecoverHealth = clonedStats.AutoRecoverHealth * modifier;
    s.Attack = CeilToInt(static_cast<float>(clonedStats.Attack) * modifier);
    s.AttackSpeed = clonedStats.AttackSpeed;
    s.AttackRange = clonedStats.AttackRange;
    s.BulletAmount = clonedStats.BulletAmount;
    s.MoveSpeed = clonedStats.MoveSpeed;
    s.EXPDrop = clonedStats.EXPDrop;
    s.GoldDrop = clonedStats.GoldDrop;
    s.CooldownReduction = clonedStats.CooldownReduction;
    s.ExtraEXP = clonedStats.ExtraEXP;
    s.CanBeTargeted = clonedStats.CanBeTargeted;
    s.DetectRange = clonedStats.DetectRange;
    s.IsOneTimeExplosion = clonedStats.IsOneTimeExplosion;
    s.AOERadius = clonedStats.AOERadius;
    s.ExtraObjectScale = clonedStats.ExtraObjectScale;
    return s;
}

Stats CommonFunction::CloneTowerStats(const Stats& clonedStats) {
    Stats s;
    s.MaxHealth = s.Health = clonedStats.MaxHealth;
    s.AutoRecoverHealth = clonedStats.AutoRecoverHealth;
    s.Attack = clonedStats.Attack;
    s.AttackSpeed = clonedStats.AttackSpeed;
    s.AttackRange = clonedStats.AttackRange;
    s.BulletAmount = clonedStats.BulletAmount;
    return s;
}

Stats CommonFunction::CloneSubTowerStats(const Stats& clonedStats) {
    Stats s = CloneTowerStats(clonedStats);
    // Both health fields are replaced together; integer division drops the remainder, so 100
    // becomes 33.
    s.MaxHealth = s.Health = clonedStats.MaxHealth / 3;
    return s;
}

// Numbers are added, but CanBeTargeted and IsOneTimeExplosion come from the first block, so the
// argument order matters. Health is refilled to the new maximum rather than summed.
Stats CommonFunction::CombineStats(const Stats& originalStats, const Stats& combinedStats) {
    const Stats& a = originalStats;
    const Stats& b = combinedStats;
    Stats s;
    s.MaxHealth = AddInts(a.MaxHealth, b.MaxHealth);
    s.Health = s.MaxHealth;
    s.AutoRecoverHealth = a.AutoRecoverHealth + b.AutoRecoverHealth;
    s.Attack = AddInts(a.Attack, b.Attack);
    s.AttackSpeed = a.AttackSpeed + b.AttackSpeed;
    s.AttackRange = a.AttackRange + b.AttackRange;
    s.BulletAmount = AddInts(a.BulletAmount, b.BulletAmount);
    s.MoveSpeed = a.MoveSpeed + b.MoveSpeed;
    s.EXPDrop = a.EXPDrop + b.EXPDrop;
    s.GoldDrop = AddInts(a.GoldDrop, b.GoldDrop);
    s.CooldownReduction = a.CooldownReduction + b.CooldownReduction;
    s.ExtraEXP = a.ExtraEXP + b.ExtraEXP;
    s.CanBeTargeted = a.CanBeTargeted;
    s.DetectRange = a.DetectRange + b.DetectRange;
    s.IsOneTimeExplosion = a.IsOneTimeExplosion;
    s.Duration = a.Duration + b.Duration;
    s.AOERadius = a.AOERadius + b.AOERadius;
    // Only the added radius enlarges the object: an extra 7 adds 1 to each scale axis.
    const float grow = b.AOERadius / 7;
    s.ExtraObjectScale = a.ExtraObjectScale + engine::Vec3{grow, grow, grow};
    return s;
}

engine::Vec3 CommonFunction::GetDirectionBetweenTwoPoints(engine::Vec3 basePoint,
                                                          engine::Vec3 targetPoint) {
    return basePoint.x < targetPoint.x ? engine::Vec3{1, 0, 0} : engine::Vec3{-1, 0, 0};
}

}  // namespace Quarlow::TowerDefense
