/*
 * Keeps a match's statistics and returns them as one snapshot. Begin restarts the clock, the kill
 * count and the shared damage ledger; kill events then raise the count, while gold, tower level
 * and damage are read from their owners only when asked. Start calls Begin unless a caller already
 * has, so an early Begin is not undone.
 */
#include "match/MatchTally.h"

#include "battle/FightViews.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/DamageLedger.h"
#include "core/GameEventManager.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Schema.h"
#include "match/MonsterSpawner.h"

namespace Quarlow::TowerDefense {

thread_local engine::WeakRef<MatchTally> MatchTally::Current;

namespace {

const SkillData* FindSkill(int skillId) {
    if (const auto* db = engine::content::ContentDatabase::Current())
        for (const SkillData* skill : db->All<SkillData>())
            if (skill->SkillId == skillId) return skill;
    return nullptr;
}

// The tower the spawner defends comes first; a search of the world is the fallback when there is
// no spawner or it names no tower.
const Tower* FindTower() {
    engine::World& world = engine::World::Current();
    if (const auto* spawner = world.FindObjectOfType<MonsterSpawner>(true))
        if (const Tower* tower = spawner->towerBase.Get()) return tower;
    return world.FindObjectOfType<Tower>(true);
}

}  // namespace

void MatchTally::Describe(engine::content::Schema<MatchTally>&) {}

void MatchTally::Awake() {
    Current = this;
    GameEventManager::AddListener<MonsterKilledEvent>(this);
    // Listening begins before Start, but kills counted before Begin are dropped when it sets the
    // count to 0.
    listening_ = true;
}

void MatchTally::Start() {
    if (!begun_) Begin();
}

void MatchTally::OnDestroy() {
    if (listening_) GameEventManager::RemoveListener<MonsterKilledEvent>(this);
    listening_ = false;
    // A newer tally may already hold the slot and must keep it.
    if (Current.Get() == this) Current.Reset();
}

void MatchTally::Begin() {
    begun_ = true;
    start_ = engine::Time::time();
    kills_ = 0;
    DamageLedger::Reset();
}

void MatchTally::OnEvent(MonsterKilledEvent) {
    kills_ += 1;
}

double MatchTally::Seconds() const {
    return engine::Time::time() - start_;
}

int MatchTally::Gold() const {
    const MatchGoldView* gold = MatchGoldView::Current.Get();
    return gold ? gold->EarnedGold() : 0;
}

int MatchTally::TowerLevel() const {
    const Tower* tower = FindTower();
    return tower ? tower->CurrentLevel() : 0;
}

MatchStats MatchTally::Snapshot() const {
    MatchStats stats;
    stats.seconds = Seconds();
    stats.gold = Gold();
    stats.towerLevel = TowerLevel();
    stats.kills = kills_;
    for (const auto& [source, tally] : DamageLedger::BySource()) {
        SourceStats s;
        s.source = source;
        // The two reserved sources are handled before the skill search, so neither is taken for a
        // skill id.
        if (source == 0) {
            s.name = TOWER_NAME;
            s.icon = TOWER_ICON;
        } else if (source == DamageLedger::FIELD_CLEARED) {
            s.name = FIELD_CLEARED_NAME;
            s.icon = FIELD_CLEARED_ICON;
        } else if (const SkillData* skill = FindSkill(source)) {
            s.name = skill->SkillName;
            s.icon = skill->SkillIcon;
        } else {
            // A skill the content no longer resolves keeps its numbers under a plain label, such
            // as "skill 12", and has no icon.
            s.name = "skill " + std::to_string(source);
        }
        s.damage = tally.damage;
        s.hits = tally.hits;
        s.kills = tally.kills;
        stats.sources.push_back(std::move(s));
    }
    return stats;
}

}  // namespace Quarlow::TowerDefense
