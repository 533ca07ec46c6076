/*
 * Turns ability tree entries and a player's gold into purchase records, and turns bought amounts
 * into upgrade stats. A purchase checks the lock list, finds the player's record by ability id,
 * charges gold, then advances that record or appends one. Records hold only an id, a sub-level
 * count and a bought flag, so amounts are read back from the entry data. Stats are built by
 * overwriting fields with those amounts, and percentage extras go on top either while a stat is
 * set or in a later pass.
 */
#include "core/AbilityTreeRules.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/Log.h"

namespace Quarlow::TowerDefense {

// The first match in group order wins, so a duplicate id further on is never returned. The pointer
// refers into this list's vectors and is only good while they stay unchanged; null means no such
// id.
const AbilityTreeData* AbilityTreeDataList::Find(int abilityId) const {
    for (const AbilityTree& group : AbilityTreeDatas)
        for (const AbilityTreeData& data : group.Abilities)
            if (data.AbilityId == abilityId) return &data;
    return nullptr;
}

namespace AbilityTreeRules {

namespace {

// Only the first extra for a stat counts; further ones for the same stat are ignored, not summed.
const AbilityUpgradeStats* FirstExtra(const std::vector<AbilityUpgradeStats>& extras,
                                      CharacterStats stat) {
    for (const AbilityUpgradeStats& e : extras)
        if (e.AbilityStats == stat) return &e;
    return nullptr;
}

// Any fraction rounds up, so 2.1 gives 3 and -2.5 gives -2.
int CeilToInt(double v) {
    return static_cast<int>(std::ceil(v));
}

// Takes `price` when the player has it; the balance never goes below zero.
bool Charge(PlayerResources& player, int price) {
    if (player.Gold < price) return false;
    // Clamping at zero keeps a negative price from adding gold.
    player.Gold = SaturatingAdd(player.Gold, -static_cast<long long>(std::max(0, price)));
    return true;
}

}  // namespace

// The pointer refers into the player's own list, so do not hold it across a Buy, which can append
// to that list.
AbilityTreeUpgraded* FindRecord(PlayerResources& player, int abilityId) {
    for (AbilityTreeUpgraded& r : player.AbilityUpgraded)
        if (r.AbilityId == abilityId) return &r;
    return nullptr;
}

const AbilityTreeUpgraded* FindRecord(const PlayerResources& player, int abilityId) {
    for (const AbilityTreeUpgraded& r : player.AbilityUpgraded)
        if (r.AbilityId == abilityId) return &r;
    return nullptr;
}

// Each prerequisite must be complete: one with no record, or with only some of its sub-levels
// bought, still locks the entry. An empty list never locks.
bool IsLocked(const AbilityTreeData& data, const PlayerResources& player) {
    for (int id : data.AbilityLockId) {
        const AbilityTreeUpgraded* r = FindRecord(player, id);
        if (!r || !r->IsBought) return true;
    }
    return false;
}

AbilityPurchase Buy(const AbilityTreeData& data, PlayerResources& player, int* charged) {
    // Cleared first so that every path that takes no gold reports zero. The caller may pass null.
    if (charged) *charged = 0;
    if (IsLocked(data, player)) {
        engine::Log::Info("Ability is locked: " + std::to_string(data.AbilityId));
        return AbilityPurchase::Locked;
    }
    AbilityTreeUpgraded* record = FindRecord(player, data.AbilityId);
    if (record && record->IsBought) return AbilityPurchase::AlreadyComplete;
    if (player.Gold < data.AbilityCost) {
        engine::Log::Info("Not enough gold to unlock ability: " + std::to_string(data.AbilityId) +
                          "Cost: " + std::to_string(data.AbilityCost));
        return AbilityPurchase::NotEnoughGold;
    }
    const int subLevels = data.SubLevels();
    if (record) {
        // A record made before the authored sub-levels were cut down has nothing left to buy:
        // it is complete as the entry now stands, and nothing is charged.
        if (record->AbilitySubLevel >= subLevels) {
            record->IsBought = true;
            return AbilityPurchase::Bought;
        }
        // The count of sub-levels owned is also the index of the next one. With three sub-levels,
        // the first purchase costs AbilityCost, the second the Price at index 1 and the third the
        // Price at index 2, which completes the entry. The clamp keeps a negative count from
        // becoming a huge index.
        const int price = data.ModifyAmountAndPrice[static_cast<std::size_t>(
                                                        std::max(0, record->AbilitySubLevel))]
                              .Price;
        // This price can exceed the AbilityCost tested above, so the balance is checked again
        // before the record changes.
        if (!Charge(player, price)) return AbilityPurchase::NotEnoughGold;
        if (charged) *charged = price;
        record->AbilitySubLevel = std::max(0, record->AbilitySubLevel) + 1;
        record->IsBought = record->AbilitySubLevel >= subLevels;
        return AbilityPurchase::Bought;
    }
    if (!Charge(player, data.AbilityCost)) return AbilityPurchase::NotEnoughGold;
    if (charged) *charged = data.AbilityCost;
    AbilityTreeUpgraded made;
    made.AbilityId = data.AbilityId;
    // An entry without sub-levels is complete after one payment.
    if (subLevels == 0) {
        made.IsBought = true;
    } else {
        made.AbilitySubLevel = 1;
        made.IsBought = subLevels == 1;
    }
    player.AbilityUpgraded.push_back(made);
    return AbilityPurchase::Bought;
}

Stats EmptyUpgradeStats() {
    Stats s;
    s.BulletAmount = 0;
    return s;
}

// Amounts replace the field instead of adding to it, except for a percentage AutoRecoverHealth.
void AddStats(Stats& upgrade, const std::vector<AbilityUpgradeStats>& extras, CharacterStats stat,
              float amount, bool isPercent) {
    const AbilityUpgradeStats* extra = FirstExtra(extras, stat);
    switch (stat) {
        case CharacterStats::MaxHealth:
        case CharacterStats::Attack: {
            // The boost is rounded up before it is added: amount 15 with a 10 percent extra gives
            // 1.5, rounded to 2, so 17.
            const int value = extra ? CeilToInt(CeilToInt(extra->Amount * amount / 100) + amount)
                                    : CeilToInt(amount);
            (stat == CharacterStats::MaxHealth ? upgrade.MaxHealth : upgrade.Attack) = value;
            if (stat == CharacterStats::MaxHealth) upgrade.Health = value;
            break;
        }
        case CharacterStats::AutoRecoverHealth:
            // A percentage grows the value already in the field, so order matters: 10 with 25
            // percent becomes 13, while 0 stays 0.
            upgrade.AutoRecoverHealth =
                isPercent
                    ? upgrade.AutoRecoverHealth +
                          static_cast<float>(CeilToInt(upgrade.AutoRecoverHealth * amount / 100))
                    : amount;
            break;
        case CharacterStats::AttackSpeed:
            upgrade.AttackSpeed = amount;
            break;
        case CharacterStats::AttackRange:
            upgrade.AttackRange = amount;
            break;
        case CharacterStats::BulletAmount:
            upgrade.BulletAmount = static_cast<int>(std::floor(amount));
            break;
        case CharacterStats::Cooldown:
            upgrade.CooldownReduction = amount;
            break;
        case CharacterStats::ExtraEXP:
            upgrade.ExtraEXP = extra ? extra->Amount * amount / 100 + amount : amount;
            break;
        case CharacterStats::Health:
        case CharacterStats::MoveSpeed:
        case CharacterStats::EXP:
        case CharacterStats::Gold:
            break;
    }
}

// Boosts whatever the fields hold now, so they must be filled in first. A second call compounds:
// 100 at 10 percent becomes 110, then 121.
void UpdateStats(Stats& upgrade, const std::vector<AbilityUpgradeStats>& extras) {
    if (const AbilityUpgradeStats* e = FirstExtra(extras, CharacterStats::MaxHealth)) {
        upgrade.MaxHealth += CeilToInt(e->Amount * upgrade.MaxHealth / 100);
        upgrade.Health = upgrade.MaxHealth;
    }
    if (const AbilityUpgradeStats* e = FirstExtra(extras, CharacterStats::Attack))
        upgrade.Attack += CeilToInt(e->Amount * upgrade.Attack / 100);
    if (const AbilityUpgradeStats* e = FirstExtra(extras, CharacterStats::ExtraEXP))
        upgrade.ExtraEXP += upgrade.ExtraEXP * e->Amount / 100;
}

// Returns false and leaves amount untouched when nothing is bought or the entry has no sub-levels.
// A count above the authored sub-levels falls back to the last one: 5 bought of 3 reads index 2.
bool BoughtAmount(const AbilityTreeData& data, const AbilityTreeUpgraded& record, float& amount) {
    const int bought = std::min(record.AbilitySubLevel, data.SubLevels());
    if (bought <= 0) return false;
    amount = data.ModifyAmountAndPrice[static_cast<std::size_t>(bought - 1)].Amount;
    return true;
}

}  // namespace AbilityTreeRules

}  // namespace Quarlow::TowerDefense
