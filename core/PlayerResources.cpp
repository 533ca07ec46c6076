/*
 * Holds the player's currencies and progress during play and moves them to and from the save
 * record. Loading copies the shared fields through CopyShared, then pulls balances, counters and
 * the interface scale back into range. Saving runs the same copy the other way, without range
 * checks. GivePlayerResources changes the balances of the object that Awake registered.
 */
#include "core/PlayerResources.h"

#include <string>

#include "core/ComfortSettings.h"
#include "core/GameSaveData.h"
#include "core/Saturating.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

thread_local engine::WeakRef<PlayerResources> PlayerResources::Instance;

void PlayerResources::Awake() {
    // A duplicate has to leave before Instance is set, otherwise it would displace the holder
    // whose balances are in use.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

namespace {

// One list of the fields both records share, walked in both directions.
template <class From, class To>
void CopyShared(const From& from, To& to) {
    // A field added to both records must be listed here too; if it is forgotten, the code still
    // compiles but the field is neither loaded nor saved.
    to.Gem = from.Gem;
    to.Gold = from.Gold;
    to.Energy = from.Energy;
    to.IsNewGame = from.IsNewGame;
    to.IsShowUpgradeTut = from.IsShowUpgradeTut;
    to.IsOptOut = from.IsOptOut;
    to.EnableMusic = from.EnableMusic;
    to.EnableSound = from.EnableSound;
    to.EnableVib = from.EnableVib;
    to.AdGemPackWatchTime = from.AdGemPackWatchTime;
    to.AdGoldPackWatchTime = from.AdGoldPackWatchTime;
    to.AdEnergyPackWatchTime = from.AdEnergyPackWatchTime;
    to.TotalGemFreeDaily = from.TotalGemFreeDaily;
    to.TotalGoldFreeDaily = from.TotalGoldFreeDaily;
    to.TowerSkin = from.TowerSkin;
    to.EncounterMonsterId = from.EncounterMonsterId;
    to.PlayerLevel = from.PlayerLevel;
    to.PlayerStage = from.PlayerStage;
    to.AbilityUpgraded = from.AbilityUpgraded;
    to.Level = from.Level;
    to.LevelInfos = from.LevelInfos;
    to.HighestLevelId = from.HighestLevelId;
    to.IsUnlockEndless = from.IsUnlockEndless;
    to.TotalDayLogin = from.TotalDayLogin;
    to.LastDayLogin = from.LastDayLogin;
    to.TotalPlayTimeInHours = from.TotalPlayTimeInHours;
    to.LoginInSameDay = from.LoginInSameDay;
    to.EndlessSession = from.EndlessSession;
    to.GameVersion = from.GameVersion;
    to.CurrentSaveVersion = from.CurrentSaveVersion;
    to.InterfaceScale = from.InterfaceScale;
    to.ShowDamageNumbers = from.ShowDamageNumbers;
    to.ReduceMotion = from.ReduceMotion;
}

// A save may hold anything in these fields (a hand-edited file, wrapped values of an older build);
// the live balances and counters start inside their range so that nothing added later wraps and no
// negative balance locks the player out.
void ClampToRange(const char* name, int& field) {
    // Adding 0 leaves only the clamp to 0 up to the largest int: -5 becomes 0, while 250 comes
    // back equal and returns without a warning.
    const int clamped = SaturatingAdd(field, 0);
    if (clamped == field) return;
    engine::Log::Warning(std::string("Saved ") + name + " " + std::to_string(field) +
                         " is out of range; it is taken as " + std::to_string(clamped));
    field = clamped;
}

}  // namespace

void PlayerResources::LoadData(const GameSave::GameData& data) {
    CopyShared(data, *this);
    // The clamps must follow the copy, which would otherwise overwrite the corrected values.
    ClampToRange("Gem", Gem);
    ClampToRange("Gold", Gold);
    ClampToRange("Energy", Energy);
    ClampToRange("TotalGemFreeDaily", TotalGemFreeDaily);
    ClampToRange("TotalGoldFreeDaily", TotalGoldFreeDaily);
    ClampToRange("PlayerLevel", PlayerLevel);
    ClampToRange("PlayerStage", PlayerStage);
    ClampToRange("HighestLevelId", HighestLevelId);
    ClampToRange("CurrentSaveVersion", CurrentSaveVersion);
    ClampToRange("TotalDayLogin", TotalDayLogin);
    ClampToRange("LoginInSameDay", LoginInSameDay);
    ClampToRange("EndlessSession", EndlessSession);
    const int scale = ComfortSettings::NearestScale(InterfaceScale);
    if (scale != InterfaceScale) {
        engine::Log::Warning("Saved InterfaceScale " + std::to_string(InterfaceScale) +
                             " is not offered; it is taken as " + std::to_string(scale));
        InterfaceScale = scale;
    }
}

void PlayerResources::SaveData(GameSave::GameData& data) {
    // Both argument orders would compile here, so the order matters: reversed, the record would
    // overwrite the live progress.
    CopyShared(*this, data);
}

void PlayerResources::GivePlayerResources(ItemType itemType, int amount) {
    PlayerResources* player = Instance.Get();
    // Without a live instance the amount is dropped silently.
    if (!player) return;
    switch (itemType) {
        case ItemType::gem:
            // Saturation covers both ends: with 30 gems, an amount of -50 leaves 0, and a credit
            // that would pass the largest int stops there.
            player->Gem = SaturatingAdd(player->Gem, amount);
            break;
        case ItemType::gold:
            player->Gold = SaturatingAdd(player->Gold, amount);
            break;
        case ItemType::energy:
            player->Energy = SaturatingAdd(player->Energy, amount);
            break;
    }
}
