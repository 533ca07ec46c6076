/*
 * Settles how a match ends and moves the player out of it. Events set the tower and timer flags;
 * the first boss death in the campaign scene schedules BossKilled, which turns those flags into
 * saved progress and a star count for the gold view. In the tutorial scene the boss's death ends
 * the match at once and records nothing. NextLevel and RestartScene check energy and the target
 * scene before they pay and load, while OpenMainMenuScene is free. Once a load has started,
 * isLeaving_ blocks the other leaving actions.
 */
#include "match/GameManager.h"

#include <algorithm>
#include <string>

#include "battle/FightViews.h"
#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/content/Schema.h"
#include "match/MonsterSpawner.h"

namespace Quarlow::TowerDefense {

namespace {

std::string SceneName(const engine::GameObject* obj) {
    const engine::Scene* scene = obj->scene();
    return scene ? scene->name() : std::string();
}

engine::SceneManager& Scenes() {
    return engine::World::Current().scenes();
}

// The result points into the vector, so it is valid only until the next push_back; nullptr means
// that no record has this id.
LevelInfo* FindRecord(std::vector<LevelInfo>& records, int levelId) {
    auto it = std::find_if(records.begin(), records.end(),
                           [levelId](const LevelInfo& r) { return r.LevelId == levelId; });
    return it == records.end() ? nullptr : &*it;
}

}  // namespace

thread_local engine::WeakRef<GameManager> GameManager::Instance;

void GameManager::Describe(engine::content::Schema<GameManager>& s) {
    s.Field("Level", &GameManager::Level).Min(0);
    s.Field("stageData", &GameManager::stageData);
}

void GameManager::Awake() {
    // A second manager removes itself and keeps isInstance_ false, so its OnEnable and OnDestroy
    // leave the live manager's events and match level alone.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    isInstance_ = true;
    CommonFunction::SetMatchLevel(Level);
}

void GameManager::OnDestroy() {
    // Instance already reads as empty here: a destroyed object is absent at once.
    if (!isInstance_) return;
    isInstance_ = false;
    // A manager that has taken the slot since then keeps it.
    if (!Instance || Instance.Get() == this) Instance.Reset();
    CommonFunction::SetMatchLevel(0);
}

void GameManager::OnEnable() {
    // A duplicate must not subscribe, or one event would be handled twice.
    if (!isInstance_) return;
    if (GameData* data = GameData::Instance.Get()) data->SetGameSpeed(GameSpeed::x1);
    EventRegister::EventStart<BossKilledEvent>(this);
    EventRegister::EventStart<TowerLossHealthEvent>(this);
    EventRegister::EventStart<IsOutOfExtraTimeEvent>(this);
}

void GameManager::OnDisable() {
    EventRegister::EventStop<BossKilledEvent>(this);
    EventRegister::EventStop<TowerLossHealthEvent>(this);
    EventRegister::EventStop<IsOutOfExtraTimeEvent>(this);
}

void GameManager::OnEvent(TowerLossHealthEvent) {
    isTowerHit = true;
}

void GameManager::OnEvent(IsOutOfExtraTimeEvent) {
    isWithinTimer = false;
}

void GameManager::OnEvent(BossKilledEvent) {
    // A second boss death (a level with several bosses) must not close the match twice.
    if (victoryStarted_) return;
    const GameData* data = GameData::Instance.Get();
    // Without game data the match counts as a campaign match.
    const GameMode mode = data ? data->SelectedMode : GameMode::Campaign;
    const std::string scene = SceneName(gameObject());
    // Endless mode in the gameplay scene takes neither branch, so a boss death there does not end
    // the match.
    if (mode == GameMode::Campaign && scene == STATIC_VALUE::GAMEPLAY_SCENE) {
        // Set before the delay starts, so a boss dying during the wait finds it true.
        victoryStarted_ = true;
        // The flags are read when the step runs: a hit in these 2 s still costs a star.
        Invoke(std::string(BOSS_KILLED_ACTION), BOSS_KILLED_DELAY, [this] { BossKilled(); });
    } else if (scene == STATIC_VALUE::TUTORIAL_SCENE) {
        victoryStarted_ = true;
        MatchGoldView* gold = MatchGoldView::Current.Get();
        if (gold && !gold->HasMatchEnded()) gold->WinGame();
    }
}

int GameManager::StarCount() const {
    // An untouched tower within the time gives 1 + 1 + 1 = 3; a hit tower after the countdown
    // gives 1 + 0 + 0 = 1.
    return 1 + (isTowerHit ? 0 : 1) + (isWithinTimer ? 1 : 0);
}

StageData* GameManager::Campaign() const {
    if (stageData) return stageData;
    const auto* spawner = engine::World::Current().FindObjectOfType<MonsterSpawner>(true);
    return spawner ? spawner->stageData : nullptr;
}

int GameManager::RecordWin(LevelInfo& won) {
    // `won` is the campaign's own entry and takes this match's flags as they are; the player's
    // record below merges them. A record with only the fast star, followed by a slow win at full
    // health, ends with both.
    won.IsClearFullHP = !isTowerHit;
    won.IsClearFast = isWithinTimer;
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return won.LevelId;
    if (LevelInfo* record = FindRecord(player->LevelInfos, won.LevelId)) {
        // A star once earned is never taken away.
        if (!record->IsClearFast) record->IsClearFast = won.IsClearFast;
        if (!record->IsClearFullHP) record->IsClearFullHP = won.IsClearFullHP;
    } else {
        player->LevelInfos.push_back(won);
    }
    return won.LevelId;
}

void GameManager::UnlockNextLevel() {
    const GameData* data = GameData::Instance.Get();
    PlayerResources* player = PlayerResources::Instance.Get();
    StageData* campaign = Campaign();
    if (!data || !player || !campaign) return;
    int stage = data->SelectedStage;
    int level = data->SelectedLevel + 1;
    // Levels count from 0 within a stage, so the last one leads to level 0 of the next stage. If a
    // stage had 10 levels, stage 0 level 9 would lead to stage 1 level 0.
    if (data->SelectedLevel >= StageData::LEVELS_PER_STAGE - 1) {
        stage = data->SelectedStage + 1;
        level = 0;
    }
    // After the last stage there is nothing to unlock, but the position below still moves one
    // stage past the end. NextLevel reads that as a finished campaign.
    if (stage < static_cast<int>(campaign->StageInfos.size())) {
        if (LevelInfo* next = campaign->Find(stage, level); next && !next->IsUnlocked) {
            next->IsUnlocked = true;
            if (!FindRecord(player->LevelInfos, next->LevelId)) player->LevelInfos.push_back(*next);
        }
    }
    // Stage is compared first, then level, so replaying an old level never moves the player back:
    // at stage 2 level 3, a win at stage 1 level 5 changes nothing.
    if (player->PlayerStage < stage ||
        (player->PlayerStage == stage && player->PlayerLevel < level)) {
        player->PlayerLevel = level;
        player->PlayerStage = stage;
    }
}

void GameManager::BossKilled() {
    const GameData* data = GameData::Instance.Get();
    MatchGoldView* gold = MatchGoldView::Current.Get();
    // The tower fell while the step was waiting: the match already ended as a loss.
    if (gold && gold->HasMatchEnded()) return;
    StageData* campaign = Campaign();
    LevelInfo* won =
        data && campaign ? campaign->Find(data->SelectedStage, data->SelectedLevel) : nullptr;
    if (won) {
        const int levelId = RecordWin(*won);
        UnlockNextLevel();
        if (PlayerResources* player = PlayerResources::Instance.Get())
            player->HighestLevelId = std::max(player->HighestLevelId, levelId);
    } else {
        engine::Log::Warning("The won level is not in the campaign; no progress is recorded");
    }
    // Progress is already recorded here, so a missing counter costs only the popup.
    if (!gold) {
        engine::Log::Warning("The match has no gold counter; the victory popup stays closed");
        return;
    }
    // The stars must be in place before WinGame runs.
    gold->SetWinStar(StarCount());
    gold->WinGame();
}

// Only checks the energy; the caller pays. True also guarantees that PlayerResources exists, which
// NextLevel and RestartScene rely on when they use it without a null test.
bool GameManager::HasEnergyForCampaign(bool closeAllPopup) const {
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (player && player->Energy >= CommonFunction::Tuning().ENERGY_PER_CAMPAIGN) return true;
    if (MatchPopups* popups = MatchPopups::Current.Get())
        popups->OpenOutOfStuffPopup(ItemType::energy, closeAllPopup);
    return false;
}

bool GameManager::Leave(const std::string& scene, bool inBackground) {
    engine::SceneManager& scenes = Scenes();
    if (!scenes.HasBuilder(scene)) {
        // The scene manager logs the failure; the match stays and its buttons keep working.
        scenes.LoadSceneAsync(scene);
        return false;
    }
    // Nothing in this class clears the flag again, so it is set only once the scene is known to
    // have a builder.
    isLeaving_ = true;
    if (inBackground) {
        scenes.LoadSceneAsync(scene);
    } else {
        scenes.LoadScene(scene);
    }
    return true;
}

void GameManager::NextLevel() {
    if (isLeaving_ || !HasEnergyForCampaign(false)) return;
    PlayerResources* player = PlayerResources::Instance.Get();
    GameData* data = GameData::Instance.Get();
    if (!data) {
        engine::Log::Warning("No game data to select the next level from; staying here");
        return;
    }
    const StageData* campaign = Campaign();
    const int stages = campaign ? static_cast<int>(campaign->StageInfos.size()) : 0;
    // Without a campaign `stages` is 0, so this is true and the player goes to the main menu.
    const bool campaignDone = player->PlayerStage >= stages;
    const std::string scene(campaignDone ? STATIC_VALUE::MAINMENU_SCENE
                                         : STATIC_VALUE::GAMEPLAY_SCENE);
    // Tested before the selection and the energy change, so a scene that cannot be built costs
    // nothing. Leave then only gets the failure logged.
    if (!Scenes().HasBuilder(scene)) {
        Leave(scene, true);
        return;
    }
    // The furthest level reached, not always the one after the level just played.
    data->SelectedStage = player->PlayerStage;
    // The selection must be written before the load, because the new scene's spawner reads it in
    // Start to pick its level.
    data->SelectedLevel = player->PlayerLevel;
    if (!campaignDone) player->Energy -= CommonFunction::Tuning().ENERGY_PER_CAMPAIGN;
    Leave(scene, true);
}

void GameManager::RestartScene() {
    if (isLeaving_ || !HasEnergyForCampaign(true)) return;
    const std::string scene = SceneName(gameObject());
    // Same order as in NextLevel: no energy is taken for a scene that cannot be built.
    if (!Scenes().HasBuilder(scene)) {
        Leave(scene, false);
        return;
    }
    // The campaign's cost, in endless mode too.
    PlayerResources::Instance->Energy -= CommonFunction::Tuning().ENERGY_PER_CAMPAIGN;
    Leave(scene, false);
}

void GameManager::OpenMainMenuScene() {
    if (isLeaving_) return;
    Leave(std::string(STATIC_VALUE::MAINMENU_SCENE), true);
}

}  // namespace Quarlow::TowerDefense
