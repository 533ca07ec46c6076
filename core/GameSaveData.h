#pragma once

#include <string>
#include <vector>

#include "core/AbilityTreeUpgraded.h"
#include "core/LevelInfo.h"

namespace GameSave {

// The save record: all of the player's progress as it is stored. The field order is the member
// order of its JSON text.
class GameData {
public:
    int Gem = 0;
    int Gold = 0;
    int Energy = 100;
    bool IsNewGame = true;
    bool IsShowUpgradeTut = false;
    bool IsAutoSignIn = true;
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
    int CurrentSaveVersion = 0;
    int TotalDayLogin = 0;
    std::string LastDayLogin;
    double TotalPlayTimeInHours = 0;
    int LoginInSameDay = 0;
    int EndlessSession = 0;
    std::string GameVersion;
    // Comfort settings, after the older members so that an older file reads unchanged and these
    // take their defaults: the widget layer's size in percent, the floating damage numbers, and
    // screen shake and flashes cut down.
    int InterfaceScale = 100;
    bool ShowDamageNumbers = true;
    bool ReduceMotion = false;

    bool operator==(const GameData&) const = default;
};

}  // namespace GameSave
