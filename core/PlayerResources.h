#pragma once

#include <string>
#include <vector>

#include "core/AbilityTreeUpgraded.h"
#include "core/ISaveable.h"
#include "core/ItemType.h"
#include "core/LevelInfo.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

// The one live holder of the player's currencies and progress; every part that needs them reads
// and writes these fields directly. The defaults are those of a new save.
class PlayerResources : public engine::Behaviour, public GameSave::ISaveable {
public:
    static thread_local engine::WeakRef<PlayerResources> Instance;

    int Gem = 0;
    int Gold = 0;
    int Energy = 100;
    bool IsNewGame = true;
    bool IsShowUpgradeTut = false;
    bool IsOptOut = false;
    bool EnableMusic = true;
    bool EnableSound = true;
    bool EnableVib = true;
    std::string AdGemPackWatchTime;
    std::string AdGoldPackWatchTime;
    std::string AdEnergyPackWatchTime;
    int TotalGemFreeDaily = 0;
    int TotalGoldFreeDaily = 0;
    std::string TowerSkin = "A";
    std::vector<int> EncounterMonsterId;
    int PlayerLevel = 0;
    int PlayerStage = 0;
    std::vector<Quarlow::TowerDefense::AbilityTreeUpgraded> AbilityUpgraded;
    int Level = 0;
    std::vector<Quarlow::TowerDefense::LevelInfo> LevelInfos;
    int HighestLevelId = 0;
    bool IsUnlockEndless = false;
    int TotalDayLogin = 0;
    std::string LastDayLogin;
    double TotalPlayTimeInHours = 0;
    int LoginInSameDay = 0;
    int EndlessSession = 0;
    std::string GameVersion;
    int CurrentSaveVersion = 0;
    // Comfort settings (see core/ComfortSettings.h for what reads them).
    int InterfaceScale = 100;
    bool ShowDamageNumbers = true;
    bool ReduceMotion = false;

    // The first one made becomes Instance and survives scene changes; a later one removes itself.
    void Awake() override;

    // Takes every field of the record that exists here.
    void LoadData(const GameSave::GameData& data) override;
    // Writes every field into the record; the record's own IsAutoSignIn passes through untouched.
    void SaveData(GameSave::GameData& data) override;

    // Credits (or, for a negative amount, takes) a currency of the single instance, never below 0
    // nor past the largest int; an unknown kind changes nothing.
    static void GivePlayerResources(ItemType itemType, int amount);
};
