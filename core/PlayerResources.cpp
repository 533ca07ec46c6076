#include "core/PlayerResources.h"

#include <limits>

#include "core/GameSaveData.h"
#include "engine/GameObject.h"

thread_local engine::WeakRef<PlayerResources> PlayerResources::Instance;

void PlayerResources::Awake() {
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
}

// Currencies have no bounds of their own, but a stored balance near the limit of int must not wrap.
int SaturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}  // namespace

void PlayerResources::LoadData(const GameSave::GameData& data) {
    CopyShared(data, *this);
}

void PlayerResources::SaveData(GameSave::GameData& data) {
    CopyShared(*this, data);
}

void PlayerResources::GivePlayerResources(ItemType itemType, int amount) {
    PlayerResources* player = Instance.Get();
    if (!player) return;
    switch (itemType) {
        case ItemType::gem:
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
