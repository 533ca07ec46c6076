#include "app/MatchRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/MatchWatch.h"
#include "app/SimPolicy.h"
#include "battle/Tower.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/Widgets.h"
#include "match/GameplayScene.h"
#include "match/MonsterSpawner.h"
#include "match/StageData.h"
#include "progress/LoginBookkeeping.h"
#include "progress/SaveGameManager.h"
#include "services/CloudServices.h"
#include "ui/GameContent.h"
#include "ui/IngameGoldUI.h"
#include "ui/PopupManager.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

namespace {

constexpr float FRAME_TIME = 1.0f / 60.0f;
constexpr const char* CAMPAIGN_ID = "stages/campaign";
std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Cloud answers arrive on a later frame: pump until the worker is idle and the answer is in.
void Settle(engine::World& world, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
        world.System<CloudServices>().WaitIdle();
        world.Frame(0);
    }
}

}  // namespace

std::string FormatSeconds(double seconds) {
    return Fixed(seconds, 2);
}

std::string MatchRunner::LevelName() const {
    switch (options_.mode) {
        case SimOptions::Mode::Endless:
            return "endless";
        case SimOptions::Mode::Tutorial:
            return "tutorial";
        case SimOptions::Mode::Campaign:
            break;
    }
    return std::to_string(options_.level);
}

bool MatchRunner::Run(SimResult& result, std::string& error) {
    RegisterGameContent();
    engine::content::ContentDatabase db;
    if (!db.LoadDirectory(options_.dataDir)) {
        // The game carries on with what loaded; so does the sim, loudly.
        for (const auto& p : db.problems()) engine::Log::Warning("content: " + p.ToString());
    }
    engine::content::ContentDatabase::SetCurrent(&db);
    struct ResetCurrent {
        ~ResetCurrent() { engine::content::ContentDatabase::SetCurrent(nullptr); }
    } resetCurrent;

    const bool tutorial = options_.mode == SimOptions::Mode::Tutorial;
    const bool endless = options_.mode == SimOptions::Mode::Endless;
    int stage = 0, level = 0;
    // Without a save, the player has just reached the level played (endless: the whole campaign),
    // so that the skills unlocked by then are on offer.
    int reachedLevelId = 0;
    if (options_.mode != SimOptions::Mode::Tutorial) {
        if (const StageData* campaign = db.Get<StageData>(CAMPAIGN_ID)) {
            for (const StageInfo& s : campaign->StageInfos)
                for (const LevelInfo& l : s.LevelsInStage)
                    if (endless) reachedLevelId = std::max(reachedLevelId, l.LevelId);
        }
    }
    if (options_.mode == SimOptions::Mode::Campaign) {
        StageData* campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) {
            error = std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
            return false;
        }
        int total = 0;
        for (const StageInfo& s : campaign->StageInfos)
            total += static_cast<int>(s.LevelsInStage.size());
        stage = (options_.level - 1) / StageData::LEVELS_PER_STAGE;
        level = (options_.level - 1) % StageData::LEVELS_PER_STAGE;
        LevelInfo* info = options_.level >= 1 ? campaign->Find(stage, level) : nullptr;
        if (!info || !info->Level) {
            error = "no campaign level " + std::to_string(options_.level) + " (the campaign has " +
                    std::to_string(total) + ")";
            return false;
        }
        reachedLevelId = info->LevelId - 1;
    }
    std::string policyError;
    std::optional<SimPolicy> policy =
        SimPolicy::Parse(options_.policy, options_.seed, &policyError);
    if (!policy || !policy->KnowsItsSkills(db, &policyError)) {
        error = policyError;
        return false;
    }

    engine::WorldOptions worldOptions;
    worldOptions.seed = options_.seed;
    worldOptions.sceneName = "Start";
    worldOptions.persistentDataPath = options_.saveDir;
    engine::World world(worldOptions);

    // The start scene's long-lived objects.
    engine::GameObject* gameDataObject = db.Instantiate("core/game_data");
    if (!gameDataObject || !gameDataObject->GetComponent<GameData>()) {
        gameDataObject = engine::GameObject::Create("GameData");
        gameDataObject->SetActive(false);
        gameDataObject->AddComponent<GameData>()->IngameData = db.Get<InGameData>("tuning");
        gameDataObject->SetActive(true);
    }
    GameData* gameData = GameData::Instance.Get();
    engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!gameData || !player) {
        error = "the game-wide state could not be made";
        return false;
    }

    GameSave::SaveGameManager* saves = nullptr;
    player->HighestLevelId =
        options_.reachedLevelId >= 0 ? options_.reachedLevelId : reachedLevelId;
    if (!options_.saveDir.empty()) {
        saves = engine::GameObject::Create("SaveGameManager")
                    ->AddComponent<GameSave::SaveGameManager>();
        world.System<CloudServices>().SignInAnonymously({});
        Settle(world);
        bool loaded = false;
        saves->CollectAndLoad([&] { loaded = true; });
        for (int i = 0; i < 20 && !loaded; ++i) Settle(world, 1);
        if (!loaded) {
            error = "the save in " + options_.saveDir + " did not load";
            return false;
        }
        LoginBookkeeping::Run(*player, gameData, std::chrono::system_clock::now());
        gameData->InitStageData();
        // The menu's play button takes the match's energy; the tutorial is free.
        const InGameData* tuning = gameData->IngameData;
        const int cost = tutorial || !tuning ? 0
                         : endless           ? tuning->ENERGY_PER_ENDLESS
                                             : tuning->ENERGY_PER_CAMPAIGN;
        if (player->Energy < cost) {
            error = "not enough energy to start the match (" + std::to_string(player->Energy) +
                    " of " + std::to_string(cost) + ")";
            saves->OnApplicationQuit();
            Settle(world);
            return false;
        }
        player->Energy -= cost;
    }

    gameData->SelectedMode = endless ? GameMode::Endless : GameMode::Campaign;
    gameData->SelectedStage = stage;
    gameData->SelectedLevel = level;
    GameplayScene::Register(world.scenes(), &db);
    const std::string sceneName(tutorial ? STATIC_VALUE::TUTORIAL_SCENE
                                         : STATIC_VALUE::GAMEPLAY_SCENE);
    world.scenes().LoadScene(sceneName);
    world.Frame(FRAME_TIME);
    if (world.scenes().activeSceneName() != sceneName) {
        error = "the scene " + sceneName + " did not load";
        return false;
    }

    MatchWatch watch(world, *policy, options_);
    const double cap = options_.maxSeconds > 0 ? options_.maxSeconds
                       : endless               ? ENDLESS_MAX_SECONDS
                                               : CAMPAIGN_MAX_SECONDS;
    watch.Play(cap, result);

    if (saves) {
        // What the front end does when the game is closed.
        saves->OnApplicationQuit();
        Settle(world);
        result.saveError = saves->LastSaveError();
    }
    engine::Time::SetTimeScale(1);
    return true;
}

std::string MatchRunner::FormatText(const SimResult& r) const {
    std::ostringstream out;
    out << "level: " << LevelName() << "\n";
    out << "seed: " << options_.seed << "\n";
    out << "policy: " << options_.policy << "\n";
    out << "speed: x" << options_.speed << "\n";
    out << "result: " << r.outcome << "\n";
    out << "stars: " << r.stars << "\n";
    out << "match seconds: " << FormatSeconds(r.matchSeconds) << "\n";
    out << "gold: " << r.gold << "\n";
    out << "tower level: " << r.towerLevel << "\n";
    out << "tower health: " << r.towerHealth << "/" << r.towerMaxHealth << "\n";
    out << "kills: " << r.kills << "\n";
    if (options_.mode == SimOptions::Mode::Endless) out << "passes: " << r.passes << "\n";
    out << "picks:";
    if (r.picks.empty()) out << " none";
    out << "\n";
    for (std::size_t i = 0; i < r.picks.size(); ++i) {
        const SimPick& p = r.picks[i];
        out << "  " << (i + 1) << ". " << FormatSeconds(p.time) << " s, tower level "
            << p.towerLevel << ": ";
        if (!p.taken) {
            out << "no offer";
        } else if (p.skillId == 0) {
            out << p.skillName;
        } else {
            out << p.skillName << " (" << p.skillId << ")";
        }
        if (!p.offered.empty()) {
            out << " of [";
            for (std::size_t k = 0; k < p.offered.size(); ++k)
                out << (k ? ", " : "") << p.offered[k];
            out << "]";
        }
        out << "\n";
    }
    out << "damage by source:";
    if (r.damage.empty()) out << " none";
    out << "\n";
    for (const SimDamage& d : r.damage) {
        out << "  " << d.name;
        if (d.source != 0) out << " (" << d.source << ")";
        out << ": " << d.damage << " damage, " << d.hits << " hits, " << d.kills << " kills\n";
    }
    return out.str();
}

std::string MatchRunner::FormatJson(const SimResult& r) const {
    nlohmann::ordered_json j;
    j["level"] = LevelName();
    j["seed"] = options_.seed;
    j["policy"] = options_.policy;
    j["speed"] = options_.speed;
    j["result"] = r.outcome;
    j["won"] = r.outcome == "won";
    j["stars"] = r.stars;
    // Fixed decimals keep the text the same on every machine.
    j["match_seconds"] = nlohmann::ordered_json::parse(FormatSeconds(r.matchSeconds));
    j["gold"] = r.gold;
    j["tower_level"] = r.towerLevel;
    j["tower_health"] = r.towerHealth;
    j["tower_max_health"] = r.towerMaxHealth;
    j["kills"] = r.kills;
    if (options_.mode == SimOptions::Mode::Endless) j["passes"] = r.passes;
    nlohmann::ordered_json picks = nlohmann::ordered_json::array();
    for (const SimPick& p : r.picks) {
        nlohmann::ordered_json e;
        e["time"] = nlohmann::ordered_json::parse(FormatSeconds(p.time));
        e["tower_level"] = p.towerLevel;
        e["offered"] = p.offered;
        if (!p.taken) {
            e["skill_id"] = nullptr;
            e["skill"] = "no offer";
        } else if (p.skillId == 0) {
            e["skill_id"] = nullptr;
            e["skill"] = p.skillName;
        } else {
            e["skill_id"] = p.skillId;
            e["skill"] = p.skillName;
        }
        picks.push_back(std::move(e));
    }
    j["picks"] = std::move(picks);
    nlohmann::ordered_json damage = nlohmann::ordered_json::array();
    for (const SimDamage& d : r.damage) {
        nlohmann::ordered_json e;
        e["source"] = d.source;
        e["name"] = d.name;
        e["damage"] = d.damage;
        e["hits"] = d.hits;
        e["kills"] = d.kills;
        damage.push_back(std::move(e));
    }
    j["damage"] = std::move(damage);
    return j.dump() + "\n";
}

}  // namespace brindle_app
