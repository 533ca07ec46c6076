#pragma once

#include <string>
#include <utility>

#include "core/GameEventManager.h"

// Every event is its own small record. Senders call the record's Trigger, which writes the
// arguments into the shared instance `e` and sends a copy of it; listeners receive that copy.

namespace Quarlow::TowerDefense {
class Monster;
class MonsterData;
class SkillIconView;
class SkillSlot;
struct SkillData;
class SummonUnit;
}  // namespace Quarlow::TowerDefense

// A monster entered its dying state.
struct MonsterKilledEvent {
    Quarlow::TowerDefense::Monster* killedCharacter = nullptr;

    static thread_local MonsterKilledEvent e;
    static void Trigger(Quarlow::TowerDefense::Monster* character) {
        e.killedCharacter = character;
        GameEventManager::TriggerEvent(e);
    }
};

// The boss's death animation has finished.
struct BossKilledEvent {
    static thread_local BossKilledEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// A boss took a hit.
struct BossLossHPEvent {
    static thread_local BossLossHPEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// A hit brought the tower's health to 0 or below.
struct PlayerTowerDestroyedEvent {
    static thread_local PlayerTowerDestroyedEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// The standing tower took a hit.
struct TowerLossHealthEvent {
    static thread_local TowerLossHealthEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// The countdown started at the boss's arrival ran out.
struct IsOutOfExtraTimeEvent {
    static thread_local IsOutOfExtraTimeEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// A boss was spawned.
struct BossEncounterUIEvent {
    Quarlow::TowerDefense::MonsterData* Boss = nullptr;

    static thread_local BossEncounterUIEvent e;
    static void Trigger(Quarlow::TowerDefense::MonsterData* boss) {
        e.Boss = boss;
        GameEventManager::TriggerEvent(e);
    }
};

// A monster kind the player never met was spawned.
struct NewMonsterUIEvent {
    Quarlow::TowerDefense::MonsterData* NewMonster = nullptr;

    static thread_local NewMonsterUIEvent e;
    static void Trigger(Quarlow::TowerDefense::MonsterData* newMonster) {
        e.NewMonster = newMonster;
        GameEventManager::TriggerEvent(e);
    }
};

// A skill slot started.
struct SkillSlotCreatedEvent {
    Quarlow::TowerDefense::SkillSlot* Skill = nullptr;

    static thread_local SkillSlotCreatedEvent e;
    static void Trigger(Quarlow::TowerDefense::SkillSlot* skillSlot) {
        e.Skill = skillSlot;
        GameEventManager::TriggerEvent(e);
    }
};

// A selected-skill icon started.
struct NewSkillCreatedEvent {
    Quarlow::TowerDefense::SkillIconView* Skill = nullptr;

    static thread_local NewSkillCreatedEvent e;
    static void Trigger(Quarlow::TowerDefense::SkillIconView* skill) {
        e.Skill = skill;
        GameEventManager::TriggerEvent(e);
    }
};

// The player picked a skill that uses a slot.
struct SelectedSkillsUIEvent {
    Quarlow::TowerDefense::SkillData* Skill = nullptr;

    static thread_local SelectedSkillsUIEvent e;
    static void Trigger(Quarlow::TowerDefense::SkillData* skillData) {
        e.Skill = skillData;
        GameEventManager::TriggerEvent(e);
    }
};

// The player picked a stat boost.
struct SelectedStatsSkillEvent {
    Quarlow::TowerDefense::SkillData* Skill = nullptr;

    static thread_local SelectedStatsSkillEvent e;
    static void Trigger(Quarlow::TowerDefense::SkillData* skillStats) {
        e.Skill = skillStats;
        GameEventManager::TriggerEvent(e);
    }
};

// The tower gained EXP.
struct UpdateEXPUIEvent {
    static thread_local UpdateEXPUIEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// The wave number changed.
struct WaveUpdateUIEvent {
    int WaveLevel = 0;
    int MaxWaveLevel = 0;

    static thread_local WaveUpdateUIEvent e;
    static void Trigger(int level, int maxWave) {
        e.WaveLevel = level;
        e.MaxWaveLevel = maxWave;
        GameEventManager::TriggerEvent(e);
    }
};

// A summoned unit joined (IsActive) or left the field.
struct SummonUnitSpawnedEvent {
    Quarlow::TowerDefense::SummonUnit* Unit = nullptr;
    bool IsActive = false;

    static thread_local SummonUnitSpawnedEvent e;
    static void Trigger(Quarlow::TowerDefense::SummonUnit* summonUnit, bool isActive) {
        e.Unit = summonUnit;
        e.IsActive = isActive;
        GameEventManager::TriggerEvent(e);
    }
};

// An ability-tree node was bought.
struct UnlockNewAbilityEvent {
    int UnlockedId = 0;

    static thread_local UnlockNewAbilityEvent e;
    static void Trigger(int unlockId) {
        e.UnlockedId = unlockId;
        GameEventManager::TriggerEvent(e);
    }
};

// The tower skin changed.
struct TowerChangeSkinEvent {
    static thread_local TowerChangeSkinEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// The sound or music setting changed.
struct CheckSoundMusicEvent {
    static thread_local CheckSoundMusicEvent e;
    static void Trigger() { GameEventManager::TriggerEvent(e); }
};

// A platform sign-in succeeded (true) or the player signed out (false).
struct LoginEvent {
    bool isSuccess = false;

    static thread_local LoginEvent e;
    static void Trigger(bool isSuccess) {
        e.isSuccess = isSuccess;
        GameEventManager::TriggerEvent(e);
    }
};

// A currency changed by an amount.
struct UpdateResourcesUI {
    int amount = 0;

    static thread_local UpdateResourcesUI e;
    static void Trigger(int changeAmount) {
        e.amount = changeAmount;
        GameEventManager::TriggerEvent(e);
    }
};

// A general named event; nothing in the game sends or receives it.
struct GameEvent {
    std::string EventName;

    GameEvent() = default;
    explicit GameEvent(std::string newName) : EventName(std::move(newName)) {}

    static thread_local GameEvent e;
    static void Trigger(std::string name) {
        e.EventName = std::move(name);
        GameEventManager::TriggerEvent(e);
    }
};

inline thread_local MonsterKilledEvent MonsterKilledEvent::e;
inline thread_local BossKilledEvent BossKilledEvent::e;
inline thread_local BossLossHPEvent BossLossHPEvent::e;
inline thread_local PlayerTowerDestroyedEvent PlayerTowerDestroyedEvent::e;
inline thread_local TowerLossHealthEvent TowerLossHealthEvent::e;
inline thread_local IsOutOfExtraTimeEvent IsOutOfExtraTimeEvent::e;
inline thread_local BossEncounterUIEvent BossEncounterUIEvent::e;
inline thread_local NewMonsterUIEvent NewMonsterUIEvent::e;
inline thread_local SkillSlotCreatedEvent SkillSlotCreatedEvent::e;
inline thread_local NewSkillCreatedEvent NewSkillCreatedEvent::e;
inline thread_local SelectedSkillsUIEvent SelectedSkillsUIEvent::e;
inline thread_local SelectedStatsSkillEvent SelectedStatsSkillEvent::e;
inline thread_local UpdateEXPUIEvent UpdateEXPUIEvent::e;
inline thread_local WaveUpdateUIEvent WaveUpdateUIEvent::e;
inline thread_local SummonUnitSpawnedEvent SummonUnitSpawnedEvent::e;
inline thread_local UnlockNewAbilityEvent UnlockNewAbilityEvent::e;
inline thread_local TowerChangeSkinEvent TowerChangeSkinEvent::e;
inline thread_local CheckSoundMusicEvent CheckSoundMusicEvent::e;
inline thread_local LoginEvent LoginEvent::e;
inline thread_local UpdateResourcesUI UpdateResourcesUI::e;
inline thread_local GameEvent GameEvent::e;
