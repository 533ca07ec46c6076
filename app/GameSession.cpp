#include "app/GameSession.h"

#include <chrono>

#include "battle/Tower.h"
#include "core/InGameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/Time.h"
#include "match/GameplayScene.h"
#include "match/MatchTally.h"
#include "match/MonsterSpawner.h"
#include "progress/LoginBookkeeping.h"
#include "progress/SaveGameManager.h"
#include "progress/SpriteDataManager.h"
#include "services/AdManager.h"
#include "services/AssetDownloadService.h"
#include "services/BuildSettings.h"
#include "services/CloudServices.h"
#include "services/CloudSettings.h"
#include "services/GameAnalyticsManager.h"
#include "services/VibrationManager.h"
#include "skills/AbilityTreeManager.h"
#include "startup/GooglePlayManager.h"
#include "startup/StartSceneManager.h"
#include "ui/GameContent.h"
#include "ui/MenuContent.h"
#include "ui/StartContent.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;

namespace {
constexpr const char* GAME_DATA_TEMPLATE = "core/game_data";
constexpr const char* SPRITE_DATA_TEMPLATE = "core/sprite_data";
// Frames a save load may take before it counts as failed: sign-in, local read, cloud answer.
constexpr int SAVE_LOAD_FRAMES = 20;
constexpr int QUIT_FRAMES = 8;

// splitmix64 of the seed and the match's number.
std::uint64_t MixSeed(std::uint64_t seed, int match) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(match + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

GameSession::GameSession(const SessionOptions& options) : options_(options) {
    RegisterGameContent();
    if (options_.content) db_ = options_.content;
    engine::WorldOptions worldOptions;
    worldOptions.seed = options_.seed;
    worldOptions.sceneName = "Start";
    worldOptions.persistentDataPath = options_.saveDir;
    world_ = std::make_unique<engine::World>(worldOptions);
    GameplayScene::Register(world_->scenes(), db_);
    // A match's draws do not depend on what ran before it (the menu, an earlier match): each
    // match scene starts its generator afresh.
    world_->scenes().onBuilding = [this](const std::string& name) {
        if (name != STATIC_VALUE::GAMEPLAY_SCENE && name != STATIC_VALUE::TUTORIAL_SCENE) return;
        matchSeed_ = matchesBuilt_ == 0 ? options_.seed : MixSeed(options_.seed, matchesBuilt_);
        ++matchesBuilt_;
        if (nextSeed_) matchSeed_ = *nextSeed_;
        if (nextClock_) world_->clock() = *nextClock_;
        nextSeed_.reset();
        nextClock_.reset();
        matchClock_ = world_->clock();
        world_->Reseed(matchSeed_);
    };
    if (options_.content) {
        engine::content::ContentDatabase::SetCurrent(db_);
        RegisterScenes();
    }
}

void GameSession::RegisterScenes() {
    // Content without a menu (the small test sets) has no menu to go back to: leaving a match
    // then stays in it, as a scene without a builder does.
    if (db_->HasScene(STATIC_VALUE::MAINMENU_SCENE))
        Quarlow::UI::MainMenuScene::Register(world_->scenes(), db_);
    if (db_->HasScene(Quarlow::UI::StartScene::NAME))
        Quarlow::UI::StartScene::Register(world_->scenes(), db_);
}

GameSession::~GameSession() {
    world_.reset();
    engine::content::ContentDatabase::SetCurrent(nullptr);
    engine::Time::SetTimeScale(1);
}

bool GameSession::LoadContent(const std::string& dataDir, engine::content::LoadMode mode) {
    const bool ok = db_->LoadDirectory(dataDir, mode);
    AssetDownloadService::SetDefaultContentFolder(dataDir);
    if (!ok)
        for (const auto& p : db_->problems()) engine::Log::Warning("content: " + p.ToString());
    engine::content::ContentDatabase::SetCurrent(db_);
    RegisterScenes();
    return ok;
}

bool GameSession::LoadContent(const std::map<std::string, std::string>& files,
                              engine::content::LoadMode mode) {
    const bool ok = db_->LoadFromMemory(files, mode);
    engine::content::ContentDatabase::SetCurrent(db_);
    RegisterScenes();
    return ok;
}

GameData* GameSession::gameData() const {
    return GameData::Instance.Get();
}

PlayerResources* GameSession::player() const {
    return PlayerResources::Instance.Get();
}

std::string GameSession::MakeGameWideState() {
    if (!GameData::Instance) {
        engine::GameObject* made =
            db_->HasTemplate(GAME_DATA_TEMPLATE) ? db_->Instantiate(GAME_DATA_TEMPLATE) : nullptr;
        if (!made || !made->GetComponent<GameData>()) {
            // Content without the template still plays: the tuning is all a match reads.
            made = engine::GameObject::Create("GameData");
            made->SetActive(false);
            made->AddComponent<GameData>()->IngameData = db_->Get<InGameData>("tuning");
            made->SetActive(true);
        }
    }
    if (!PlayerResources::Instance)
        engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
    if (!Quarlow::UI::SpriteDataManager::Instance && db_->HasTemplate(SPRITE_DATA_TEMPLATE))
        db_->Instantiate(SPRITE_DATA_TEMPLATE);
    // The rewarded ads of the whole run, over whichever ad provider is installed.
    if (!AdManager::Instance) engine::GameObject::Create("AdManager")->AddComponent<AdManager>();
    if (!gameData() || !player()) return "the game-wide state could not be made";
    return "";
}

std::string GameSession::OpenSaves() {
    if (saves_) return "";
    if (!gameData() || !player()) return "the save has no game-wide state to load into";
    saves_ =
        engine::GameObject::Create("SaveGameManager")->AddComponent<GameSave::SaveGameManager>();
    UseConfiguredCloud();
    if (!GameAnalyticsManager::Instance)
        engine::GameObject::Create("GameAnalyticsManager")->AddComponent<GameAnalyticsManager>();
    auto* signIn =
        engine::GameObject::Create("GooglePlayManager")->AddComponent<GooglePlayManager>();
    bool loaded = false;
    signIn->OnReady([&] { loaded = true; });
    for (int i = 0; i < SAVE_LOAD_FRAMES && !loaded; ++i) Settle(1);
    if (!loaded) return "the save in " + engine::Storage::PersistentDataPath() + " did not load";
    if (GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get())
        analytics->OnRecordLoaded();
    const auto now = std::chrono::system_clock::now();
    gameData()->LoginTime = now;
    LoginBookkeeping::Run(*player(), gameData(), now);
    gameData()->InitStageData();
    MakeAbilityTree();
    // The saved switch holds from the start, not only once the settings have been opened.
    VibrationManager::IsVibration = player()->EnableVib;
    return "";
}

void GameSession::UseConfiguredCloud() {
    std::string dataDir = world_->persistentDataPath();
    if (dataDir.empty()) dataDir = engine::Storage::PersistentDataPath();
    const std::string path = engine::Storage::Join(dataDir, CloudSettings::FILE_NAME);
    std::string problem;
    std::optional<CloudSettings> settings = CloudSettings::LoadFile(path, &problem);
    std::unique_ptr<CloudKeyValueBackend> backend;
    if (settings) backend = settings->MakeBackend(dataDir, &problem);
    if (!problem.empty())
        engine::Log::Warning("Cloud settings not used, the copy stays on this machine: " + problem);
    if (backend) world_->System<CloudServices>().SetBackend(std::move(backend));
}

std::string GameSession::StartGame() {
    if (std::string error = MakeGameWideState(); !error.empty()) return error;
    const std::string start(Quarlow::UI::StartScene::NAME);
    if (!world_->scenes().HasBuilder(start)) return "the content has no " + start + " scene";
    UseConfiguredCloud();
    world_->scenes().LoadScene(start);
    // Start-up waits at most the services' time-out, then changes scene after its delay.
    const double seconds = BuildSettings::Current()->StartupServiceTimeoutSeconds +
                           StartSceneManager::SCENE_CHANGE_DELAY + 1;
    const int frames = static_cast<int>(seconds / FRAME_TIME) + 10;
    for (int i = 0; i < frames; ++i) {
        world_->System<CloudServices>().WaitIdle();
        world_->Frame(FRAME_TIME);
        const std::string& active = world_->scenes().activeSceneName();
        if (active == STATIC_VALUE::MAINMENU_SCENE || active == STATIC_VALUE::TUTORIAL_SCENE) {
            saves_ = GameSave::SaveGameManager::instance.Get();
            // The record has loaded: the bought ability-tree entries can be folded in.
            MakeAbilityTree();
            matchStart_ = engine::Time::time();
            return "";
        }
    }
    saves_ = GameSave::SaveGameManager::instance.Get();
    return "start-up did not reach the menu or the tutorial within " + std::to_string(frames) +
           " frames";
}

void GameSession::MakeAbilityTree() {
    if (AbilityTreeManager::Instance) return;
    engine::GameObject::Create("AbilityTreeManager")->AddComponent<AbilityTreeManager>();
}

std::string GameSession::StartMatch(const MatchChoice& choice) {
    GameData* game = gameData();
    PlayerResources* record = player();
    if (!game || !record) return "the game-wide state was not made";
    const bool tutorial = choice.scene == STATIC_VALUE::TUTORIAL_SCENE;
    int cost = 0;
    if (saves_ && !tutorial && game->IngameData)
        cost = choice.mode == GameMode::Endless ? game->IngameData->ENERGY_PER_ENDLESS
                                                : game->IngameData->ENERGY_PER_CAMPAIGN;
    if (record->Energy < cost)
        return "not enough energy to start the match (" + std::to_string(record->Energy) + " of " +
               std::to_string(cost) + ")";
    game->SelectedMode = choice.mode;
    game->SelectedStage = choice.stage;
    game->SelectedLevel = choice.level;
    record->Energy -= cost;
    world_->scenes().LoadScene(choice.scene);
    world_->Frame(FRAME_TIME);
    if (world_->scenes().activeSceneName() != choice.scene) {
        record->Energy += cost;
        return "the scene " + choice.scene + " did not load";
    }
    // A scene that built without its tower or its spawner (a missing template or scene file)
    // would only run out the clock: the content cannot make a match.
    std::string missing;
    if (!db_->HasScene(choice.scene)) {
        missing = "the content has no scenes/" + choice.scene + ".json";
    } else if (!world_->FindObjectOfType<Quarlow::TowerDefense::Tower>(true)) {
        missing = "the scene " + choice.scene + " has no tower";
    } else if (!world_->FindObjectOfType<Quarlow::TowerDefense::MonsterSpawner>(true)) {
        missing = "the scene " + choice.scene + " has no wave spawner";
    }
    if (!missing.empty()) {
        record->Energy += cost;
        return "the content cannot make a match: " + missing;
    }
    matchStart_ = engine::Time::time();
    // The match's tally counts from here, as the session's own clock does.
    if (auto* tally = Quarlow::TowerDefense::MatchTally::Current.Get()) tally->Begin();
    return "";
}

void GameSession::EndMatch() {
    if (!saves_) saves_ = GameSave::SaveGameManager::instance.Get();
    if (saves_) {
        saves_->SaveGame();
        Settle();
    }
    const std::string menu(STATIC_VALUE::MAINMENU_SCENE);
    if (world_->scenes().HasBuilder(menu)) {
        world_->scenes().LoadScene(menu);
        world_->Frame(FRAME_TIME);
    }
}

std::string GameSession::OpenMainMenu() {
    const std::string menu(STATIC_VALUE::MAINMENU_SCENE);
    world_->scenes().LoadScene(menu);
    world_->Frame(FRAME_TIME);
    if (world_->scenes().activeSceneName() != menu) return "the scene " + menu + " did not load";
    return "";
}

void GameSession::Quit() {
    // Start-up makes the coordinator itself when the run began at the start scene.
    if (!saves_) saves_ = GameSave::SaveGameManager::instance.Get();
    if (!saves_ || quit_) return;
    quit_ = true;
    // The save reads the other objects, so it runs before the world tears them down.
    saves_->OnApplicationQuit();
    // A save that meets another device's copy re-reads and may write again: a few round trips.
    Settle(QUIT_FRAMES);
}

void GameSession::Settle(int frames) {
    for (int i = 0; i < frames; ++i) {
        world_->System<CloudServices>().WaitIdle();
        world_->Frame(0);
    }
}

}  // namespace brindle_app
