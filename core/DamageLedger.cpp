/*
 * Keeps a per-thread tally by source id, with the innermost open Scope deciding which id a hit is
 * credited to.
 */
#include "core/DamageLedger.h"

namespace Quarlow::TowerDefense {

namespace {

struct LedgerState {
    int current = 0;
    std::map<int, DamageLedger::Tally> tallies;
};

LedgerState& State() {
    static thread_local LedgerState state;
    return state;
}

}  // namespace

// Saving the old id lets scopes nest: opening 5 inside 3 credits 5, then 3 again once it closes.
DamageLedger::Scope::Scope(int skillId) : previous_(State().current) {
    State().current = skillId;
}

DamageLedger::Scope::~Scope() {
    State().current = previous_;
}

void DamageLedger::Record(int damage, bool killed) {
    Tally& t = State().tallies[State().current];
    t.damage += damage;
    t.hits += 1;
    if (killed) t.kills += 1;
}

void DamageLedger::RecordKill(int source) {
    State().tallies[source].kills += 1;
}

int DamageLedger::CurrentSource() {
    return State().current;
}

const std::map<int, DamageLedger::Tally>& DamageLedger::BySource() {
    return State().tallies;
}

// Also puts the current source back to 0.
void DamageLedger::Reset() {
    State() = LedgerState{};
}

}  // namespace Quarlow::TowerDefense
