/*
 * Keeps the skills owned in the running match and decides which ones may be offered next. The
 * catalogue supplies the records, and the two lists hold the owned entries with their levels.
 * AddSkillToTower and ChangeTowerStats put a pick into those lists and pass it to the tower
 * manager, and the offer and count methods read the lists back. A slot that comes into being later
 * reports through SkillSlotCreatedEvent, which ties it to its entry so that further picks can
 * level it.
 */
#include "skills/SkillManager.h"

#include <algorithm>

#include "core/GameData.h"
#include "core/GameValue.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "skills/SkillSlot.h"
#include "skills/TowerManager.h"

namespace Quarlow::TowerDefense {

// Being thread_local, the instance set in Awake is seen on that thread alone.
thread_local engine::WeakRef<SkillManager> SkillManager::Instance;

namespace {

constexpr int MAX_LEVEL = GAME_VALUE::MAX_SKILL_LEVEL;
constexpr std::size_t MAX_OWNED = GAME_VALUE::MAX_SLOT_PER_SKILL_TYPE;
constexpr int MAX_TOWER = GAME_VALUE::MAX_TOWER_SLOT;

// The result points into the vector, so it must not be kept across a push_back on that list.
const CurrentSkillData* FindEntry(const std::vector<CurrentSkillData>& list, int skillId) {
    for (const CurrentSkillData& e : list)
        if (e.SkillId == skillId) return &e;
    return nullptr;
}

// Removes every copy of the record, so a skill the catalogue lists twice disappears completely.
void RemoveRecord(std::vector<SkillData*>& set, const SkillData* record) {
    std::erase(set, record);
}

bool Contains(const std::vector<SkillData*>& set, const SkillData* record) {
    return std::find(set.begin(), set.end(), record) != set.end();
}

}  // namespace

void SkillManager::Awake() {
    // The first manager stays the instance and a later one destroys itself.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    if (!skillList) engine::Log::Warning("SkillManager has no skill list; nothing can be offered");
}

void SkillManager::OnEnable() {
    EventRegister::EventStart<SkillSlotCreatedEvent>(this);
}

void SkillManager::OnDisable() {
    EventRegister::EventStop<SkillSlotCreatedEvent>(this);
}

void SkillManager::OnDestroy() {
    // A surplus manager passes through here too and must not clear the instance that belongs to
    // the first.
    if (Instance.Get() == this) Instance.Reset();
}

const std::vector<SkillData*>& SkillManager::Catalogue() const {
    // Static so that the returned reference stays valid when there is no skill list.
    static const std::vector<SkillData*> none;
    return skillList ? skillList->SkillDatas : none;
}

TowerManager* SkillManager::Towers() const {
    if (TowerManager* t = towerManager.Get()) return t;
    return TowerManager::Instance.Get();
}

int SkillManager::HighestLevelId() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    return player ? player->HighestLevelId : 0;
}

int SkillManager::CurrentLevelId() {
    const GameData* data = GameData::Instance.Get();
    return data ? data->CurrentLevelId : 0;
}

// Counts in two ways. While there is room for another active skill, it counts the catalogue's
// unlocked ones less those exactly at MAX_LEVEL. Once the list is full, only owned entries matter:
// those below the cap, plus those at the cap whose linked passive is owned.
int SkillManager::GetAvaibleActiveUpgradeSkill() const {
    if (autoActiveSkillList.size() < MAX_OWNED) {
        const int level = CurrentLevelId();
        std::vector<SkillData*> set;
        for (SkillData* s : Catalogue())
            if (s && s->SkillType == SkillType::AutoActive && s->IsUseSlot &&
                level >= s->SkillLevelLocked)
                set.push_back(s);
        for (const CurrentSkillData& e : autoActiveSkillList)
            if (e.SkillLevel == MAX_LEVEL) RemoveRecord(set, e.SkillData);
        return static_cast<int>(set.size());
    }
    int count = 0;
    for (const CurrentSkillData& e : autoActiveSkillList) {
        if (e.SkillLevel < MAX_LEVEL) {
            ++count;
        } else if (e.SkillLevel == MAX_LEVEL && e.UseLinkSkill) {
            const CurrentSkillData* linked = FindEntry(passiveSkillList, e.LinkedSkill);
            if (linked && linked->SkillLevel > 0) ++count;
        }
    }
    return count;
}

// With a full list, this counts the owned passives below the cap; otherwise it counts the unlocked
// passives in the catalogue less those at the cap. Passives have no step beyond the cap, so links
// play no part.
int SkillManager::GetAvaiblePassiveUpgradeSkill() const {
    if (passiveSkillList.size() >= MAX_OWNED) {
        return static_cast<int>(
            std::count_if(passiveSkillList.begin(), passiveSkillList.end(),
                          [](const CurrentSkillData& e) { return e.SkillLevel < MAX_LEVEL; }));
    }
    const int level = CurrentLevelId();
    std::vector<SkillData*> set;
    for (SkillData* s : Catalogue())
        if (s && s->SkillType == SkillType::Passive && s->IsUseSlot && level >= s->SkillLevelLocked)
            set.push_back(s);
    for (const CurrentSkillData& e : passiveSkillList)
        if (e.SkillLevel == MAX_LEVEL) RemoveRecord(set, e.SkillData);
    return static_cast<int>(set.size());
}

CurrentSkillData* SkillManager::GetAutoActiveSkillData(int skillId) {
    // The const_cast is sound because the entry lies in this object's own list and the method is
    // not const.
    return const_cast<CurrentSkillData*>(FindEntry(autoActiveSkillList, skillId));
}

CurrentSkillData* SkillManager::GetPassiveSkillData(int skillId) {
    return const_cast<CurrentSkillData*>(FindEntry(passiveSkillList, skillId));
}

bool SkillManager::IsContainSkillInList(const std::vector<CurrentSkillData>& list, int skillId) {
    return FindEntry(list, skillId) != nullptr;
}

std::vector<SkillData*> SkillManager::GetOfferableSkills() const {
    // The order of the steps matters: later steps see what earlier ones left.
    std::vector<SkillData*> c;
    // Skills of the next level are already included: with highest level 4, records locked up to 5
    // pass. The saturating sum keeps the largest int from overflowing.
    const int unlockedUpTo = SaturatingAdd(HighestLevelId(), 1);
    for (SkillData* s : Catalogue())
        if (s && s->IsUseSlot && s->SkillLevelLocked <= unlockedUpTo) c.push_back(s);

    const auto& active = autoActiveSkillList;
    const auto& passive = passiveSkillList;
    // With the active list full, new active skills drop out while owned ones and passives stay.
    // The next block does the same with the roles swapped.
    if (active.size() >= MAX_OWNED) {
        std::erase_if(c, [&](const SkillData* s) {
            const bool keep =
                (s->IsUseSlot && s->SkillType == SkillType::Passive) ||
                (s->SkillType == SkillType::AutoActive && IsContainSkillInList(active, s->SkillId));
            return !keep;
        });
    }
    if (passive.size() >= MAX_OWNED) {
        std::erase_if(c, [&](const SkillData* s) {
            const bool keep =
                (s->IsUseSlot && s->SkillType == SkillType::AutoActive) ||
                (s->SkillType == SkillType::Passive && IsContainSkillInList(passive, s->SkillId));
            return !keep;
        });
    }
    if (!active.empty()) {
        // An active skill exactly at MAX_LEVEL survives this step, because it can rise once more;
        // above that it is finished.
        std::erase_if(c, [&](const SkillData* s) {
            const CurrentSkillData* e = FindEntry(active, s->SkillId);
            return e && e->SkillLevel > MAX_LEVEL;
        });
        for (const CurrentSkillData& a : active) {
            if (a.SkillLevel != MAX_LEVEL) continue;
            const CurrentSkillData* linked = FindEntry(passive, a.LinkedSkill);
            // The step past the cap needs the linked passive at MAX_LEVEL. If that passive is not
            // owned, the lookup gives null and the skill is dropped.
            if (!linked || linked->SkillLevel != MAX_LEVEL) RemoveRecord(c, a.SkillData);
        }
        const auto towerSkills = std::count_if(active.begin(), active.end(), [](const auto& e) {
            return e.SkillData && e.SkillData->IsUpgradeTower;
        });
        // When the owned tower upgrades number MAX_TOWER, no new one is offered, but owned ones
        // can still be levelled.
        if (towerSkills == MAX_TOWER) {
            std::erase_if(c, [&](const SkillData* s) {
                return s->IsUpgradeTower && !IsContainSkillInList(active, s->SkillId);
            });
        }
    }
    if (!passive.empty()) {
        std::erase_if(c, [&](const SkillData* s) {
            const CurrentSkillData* e = FindEntry(passive, s->SkillId);
            // Passives stop at the cap itself, unlike active skills, which may go one level past
            // it.
            return e && e->SkillLevel >= MAX_LEVEL;
        });
    }
    return c;
}

SkillData* SkillManager::GetRandomSkill() const {
    return GetRandomSkill({});
}

SkillData* SkillManager::GetRandomSkill(const std::vector<SkillData*>& exclude) const {
    std::vector<SkillData*> c = GetOfferableSkills();
    // Exclusion compares record pointers and not skill ids, so callers must pass the catalogue's
    // own records.
    std::erase_if(c, [&](const SkillData* s) { return Contains(exclude, s); });
    // The counts and the filters can disagree; an empty set is an answer, not a draw.
    if (c.empty()) return nullptr;
    return c[static_cast<std::size_t>(engine::Random::Sim().Range(0, static_cast<int>(c.size())))];
}

std::vector<SkillData*> SkillManager::GetRandomNoSlotSkill(int slotLeft) const {
    std::vector<SkillData*> n;
    for (SkillData* s : Catalogue())
        if (s && !s->IsUseSlot) n.push_back(s);
    // When there are fewer picks than places, all are returned in catalogue order without using
    // the random generator: 2 picks for 3 places give both.
    if (static_cast<int>(n.size()) < slotLeft) return n;
    std::vector<SkillData*> result;
    if (slotLeft <= 0) return result;
    // Drawing among the skills not yet taken is the redraw-until-new rule without its loop, and it
    // also ends when the catalogue lists a record twice.
    std::vector<SkillData*> left = n;
    while (static_cast<int>(result.size()) < slotLeft && !left.empty()) {
        const auto i =
            static_cast<std::size_t>(engine::Random::Sim().Range(0, static_cast<int>(left.size())));
        SkillData* picked = left[i];
        result.push_back(picked);
        // Erasing by value takes out every copy of the pick, so the pool shrinks on each pass and
        // the loop must end.
        std::erase(left, picked);
    }
    return result;
}

void SkillManager::ChangeTowerStats(SkillData* skill) {
    if (!skill) return;
    TowerManager* towers = Towers();
    if (!towers) engine::Log::Warning("SkillManager has no tower manager; the boost is lost");
    if (!skill->IsUseSlot) {
        // One-time boosts are applied with level 0 and leave no entry, so they take no place in
        // the passive list.
        if (towers) towers->ChangeTowerStats(skill->SkillModifyStatsDatas, 0);
        return;
    }
    if (CurrentSkillData* e = GetPassiveSkillData(skill->SkillId)) {
        if (towers) towers->ChangeTowerStats(e->SkillData->SkillModifyStatsDatas, e->SkillLevel);
        e->SkillLevel += 1;
        return;
    }
    CurrentSkillData entry;
    entry.SkillId = skill->SkillId;
    entry.SkillData = skill;
    entry.SkillLevel = 1;
    passiveSkillList.push_back(entry);
    if (towers) towers->ChangeTowerStats(skill->SkillModifyStatsDatas, 1);
}

void SkillManager::AddSkillToTower(SkillData* skill) {
    if (!skill) return;
    if (CurrentSkillData* e = GetAutoActiveSkillData(skill->SkillId)) {
        // The slot is unknown until its event has arrived; the entry's level rises either way. No
        // cap is checked here, as GetOfferableSkills is what stops finished skills from being
        // offered.
        if (SkillSlot* slot = e->SkillSlot.Get()) slot->LevelUpSkill();
        e->SkillLevel += 1;
        return;
    }
    CurrentSkillData entry;
    entry.SkillId = skill->SkillId;
    entry.SkillData = skill;
    entry.SkillLevel = 1;
    entry.UseLinkSkill = skill->AppearAfterMaxSlot;
    entry.LinkedSkill = skill->LinkedSkillId;
    // The entry comes first: the slot announces itself into it on its first frame.
    autoActiveSkillList.push_back(entry);
    if (TowerManager* towers = Towers()) {
        towers->AddNewTowerSkill(skill);
    } else {
        engine::Log::Warning("SkillManager has no tower manager; the skill gets no slot");
    }
}

void SkillManager::OnEvent(SkillSlotCreatedEvent e) {
    SkillSlot* slot = e.Skill;
    if (!slot) return;
    // Matched by skill id, so a slot whose skill has no entry is ignored. The stored reference is
    // what AddSkillToTower later uses to level the slot.
    if (CurrentSkillData* entry = GetAutoActiveSkillData(slot->SkillId)) entry->SkillSlot = slot;
}

std::vector<SkillData*> SkillManager::GetAllNewSkill() const {
    std::vector<SkillData*> out;
    const int next = SaturatingAdd(HighestLevelId(), 1);
    // Takes an exact match, unlike the offer rule: with highest level 4, only records locked at 5
    // are listed, whether or not they use a slot.
    for (SkillData* s : Catalogue())
        if (s && s->SkillLevelLocked == next) out.push_back(s);
    return out;
}

}  // namespace Quarlow::TowerDefense
