#include "app/PlayCommand.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/MatchRunner.h"
#include "app/SimPolicy.h"
#include "core/GameData.h"
#include "core/IngameGlobalData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/Widgets.h"
#include "match/GameplayScene.h"
#include "match/StageData.h"
#include "progress/LoginBookkeeping.h"
#include "progress/SaveGameManager.h"
#include "services/CloudServices.h"
#include "ui/GameContent.h"
#include "ui/PopupManager.h"
#include "ui/WaveClearPopup.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;
using Quarlow::UI::WaveClearPopup;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double TARGET_FRAME = 1.0 / 60.0;
// A stall (a dragged window, a debugger) must not feed the game one huge step.
constexpr float MAX_FRAME_DELTA = 0.1f;
constexpr const char* CAMPAIGN_ID = "stages/campaign";

struct PlayOptions {
    SimOptions match;
    bool autoplay = false;
    std::optional<double> screenshotAt;
    std::string screenshotFile;
    std::optional<double> quitAfter;
    bool stats = false;
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle play: %s (see brindle play --help)\n", problem.c_str());
    return 2;
}

// Empty on success, else what is wrong with the command line.
std::string ParseOptions(const Cli& cli, PlayOptions& o) {
    if (cli.Has("endless")) {
        o.match.mode = SimOptions::Mode::Endless;
    } else if (cli.Has("tutorial")) {
        o.match.mode = SimOptions::Mode::Tutorial;
    } else if (cli.Has("level") &&
               (!ParseNumber(cli.Get("level"), o.match.level) || o.match.level < 1)) {
        return "--level takes a campaign level from 1, not '" + cli.Get("level") + "'";
    }
    o.match.seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    if (cli.Has("seed") && !ParseNumber(cli.Get("seed"), o.match.seed))
        return "--seed takes a whole number, not '" + cli.Get("seed") + "'";
    if (cli.Has("autoplay")) {
        o.autoplay = true;
        o.match.policy = cli.Get("autoplay");
    }
    if (cli.Has("screenshot-at")) {
        double at = 0;
        // The file is the word after the seconds.
        if (!ParseNumber(cli.Get("screenshot-at"), at) || at < 0 || cli.words.size() < 2)
            return "--screenshot-at takes SECONDS of game time and a FILE";
        o.screenshotAt = at;
        o.screenshotFile = cli.words[1];
    }
    if (cli.Has("quit-after")) {
        double after = 0;
        if (!ParseNumber(cli.Get("quit-after"), after) || after <= 0)
            return "--quit-after takes a positive number of seconds";
        o.quitAfter = after;
    }
    o.stats = cli.Has("stats");
    o.match.dataDir = ResolveDataDir(cli);
    o.match.saveDir = cli.saveDir;
    return "";
}

// Cloud answers arrive on a later frame: pump until the worker is idle and the answer is in.
void Settle(engine::World& world, int frames = 3) {
    for (int i = 0; i < frames; ++i) {
        world.System<CloudServices>().WaitIdle();
        world.Frame(0);
    }
}

// The start scene's long-lived objects, the player's save when there is a save directory, and
// the battle scene. Empty on success, else why the match cannot start.
std::string SetUpMatch(engine::World& world, engine::content::ContentDatabase& db,
                       const SimOptions& o, GameSave::SaveGameManager*& saves) {
    const bool tutorial = o.mode == SimOptions::Mode::Tutorial;
    const bool endless = o.mode == SimOptions::Mode::Endless;
    int stage = 0, level = 0;
    if (o.mode == SimOptions::Mode::Campaign) {
        StageData* campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) return std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
        stage = (o.level - 1) / StageData::LEVELS_PER_STAGE;
        level = (o.level - 1) % StageData::LEVELS_PER_STAGE;
        LevelInfo* info = campaign->Find(stage, level);
        if (!info || !info->Level) return "no campaign level " + std::to_string(o.level);
    }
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
    if (!gameData || !player) return "the game-wide state could not be made";

    if (!o.saveDir.empty()) {
        saves = engine::GameObject::Create("SaveGameManager")
                    ->AddComponent<GameSave::SaveGameManager>();
        world.System<CloudServices>().SignInAnonymously({});
        Settle(world);
        bool loaded = false;
        saves->CollectAndLoad([&] { loaded = true; });
        for (int i = 0; i < 20 && !loaded; ++i) Settle(world, 1);
        if (!loaded) return "the save in " + o.saveDir + " did not load";
        LoginBookkeeping::Run(*player, gameData, std::chrono::system_clock::now());
        gameData->InitStageData();
        const InGameData* tuning = gameData->IngameData;
        const int cost = tutorial || !tuning ? 0
                         : endless           ? tuning->ENERGY_PER_ENDLESS
                                             : tuning->ENERGY_PER_CAMPAIGN;
        if (player->Energy < cost)
            return "not enough energy to start the match (" + std::to_string(player->Energy) +
                   " of " + std::to_string(cost) + ")";
        player->Energy -= cost;
    }

    gameData->SelectedMode = endless ? GameMode::Endless : GameMode::Campaign;
    gameData->SelectedStage = stage;
    gameData->SelectedLevel = level;
    GameplayScene::Register(world.scenes(), &db);
    const std::string sceneName(tutorial ? STATIC_VALUE::TUTORIAL_SCENE
                                         : STATIC_VALUE::GAMEPLAY_SCENE);
    world.scenes().LoadScene(sceneName);
    world.Frame(static_cast<float>(TARGET_FRAME));
    if (world.scenes().activeSceneName() != sceneName)
        return "the scene " + sceneName + " did not load";
    return "";
}

// The autoplay's answer to an open level-up choice.
void AnswerLevelUp(engine::World& world, SimPolicy& policy, SimPickContext& context) {
    PopupManager* popups = PopupManager::Instance.Get();
    if (!popups || !popups->IsPopupShown(PopupType::WaveClear)) return;
    const WaveClearPopup* popup = world.FindObjectOfType<WaveClearPopup>();
    std::vector<SimOffer> offers;
    for (std::size_t i = 0; i < static_cast<std::size_t>(WaveClearPopup::BUTTON_COUNT); ++i) {
        const std::string name = WaveClearPopup::ButtonName(i);
        engine::Button* button = engine::UiQuery::FindButton(name);
        if (button && button->CanPress())
            offers.push_back({name, popup ? popup->OfferAt(i) : nullptr});
    }
    if (!offers.empty()) {
        const SimOffer& chosen = offers[policy.Choose(offers, context)];
        if (engine::UiQuery::PressButton(chosen.button)) context.picked.push_back(chosen.skill);
    }
    if (popups->IsPopupShown(PopupType::WaveClear)) popups->CloseAllPopup();
}

// Escape closes the settings when they are open, else opens them.
void PressEscape(bool& running) {
    if (engine::UiQuery::PressButton("CloseSettingButton")) return;
    if (engine::UiQuery::PressButton("SettingButton")) return;
    running = false;
}

void PressKey(SDL_Keycode key, bool& running) {
    switch (key) {
        case SDLK_SPACE:
            engine::UiQuery::PressButton("SpeedButton");
            break;
        case SDLK_q:
            engine::UiQuery::PressButton("ActiveSkillButton");
            break;
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
            engine::UiQuery::PressButton(
                WaveClearPopup::ButtonName(static_cast<std::size_t>(key - SDLK_1)));
            break;
        case SDLK_ESCAPE:
            PressEscape(running);
            break;
        default:
            break;
    }
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

}  // namespace

int RunPlayCommand(const Cli& cli) {
    PlayOptions options;
    if (std::string problem = ParseOptions(cli, options); !problem.empty()) return Usage(problem);
    std::optional<SimPolicy> policy;
    if (options.autoplay) {
        std::string error;
        policy = SimPolicy::Parse(options.match.policy, options.match.seed, &error);
        if (!policy) return Usage(error);
    }

    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open("Brindle", error);
    if (!window) {
        std::fprintf(stderr, "brindle play: %s\n", error.c_str());
        return 1;
    }
    engine::SdlText text(window->renderer());
    engine::SdlSceneRenderer renderer(window->renderer(), &text);
    renderer.tagColors[std::string(TAG_VALUE::MONSTER_TAG)] = {0.85f, 0.25f, 0.22f, 1};
    renderer.tagColors[std::string(TAG_VALUE::TOWER_TAG)] = {0.62f, 0.62f, 0.6f, 1};
    renderer.tagColors[std::string(TAG_VALUE::SUB_TOWER_TAG)] = {0.48f, 0.48f, 0.5f, 1};
    renderer.tagColors[std::string(TAG_VALUE::SUMMON_UNIT_TAG)] = {0.3f, 0.75f, 0.35f, 1};
    renderer.spriteColors = {
        {"button_speed", {0.45f, 0.32f, 0.2f, 1}},
        {"button_setting", {0.45f, 0.32f, 0.2f, 1}},
        {"button_close", {0.6f, 0.2f, 0.18f, 1}},
        {"button_ok", {0.25f, 0.55f, 0.3f, 1}},
        {"tower_hp_back", {0.12f, 0.1f, 0.1f, 0.75f}},
        {"tower_hp_fill", {0.3f, 0.8f, 0.3f, 1}},
        {"tower_exp_back", {0.1f, 0.1f, 0.14f, 0.75f}},
        {"tower_exp_fill", {0.35f, 0.55f, 0.95f, 1}},
        {"skill_button_frame", {0.3f, 0.25f, 0.4f, 1}},
        {"skill_cooldown_mask", {0, 0, 0, 0.55f}},
        {"wave_bar_back", {0.12f, 0.1f, 0.1f, 0.75f}},
        {"wave_bar_fill", {0.85f, 0.55f, 0.2f, 1}},
        {"boss_icon", {0.55f, 0.15f, 0.55f, 1}},
        {"boss_banner", {0.35f, 0.08f, 0.1f, 0.9f}},
        {"new_monster_banner", {0.2f, 0.2f, 0.3f, 0.9f}},
        {"gold_counter_back", {0.12f, 0.1f, 0.1f, 0.75f}},
        {"coin", {0.95f, 0.78f, 0.2f, 1}},
        {"popup_backdrop", {1, 1, 1, 1}},
        {"popup_panel", {0.28f, 0.24f, 0.3f, 0.97f}},
    };

    RegisterGameContent();
    engine::content::ContentDatabase db;
    if (!db.LoadDirectory(options.match.dataDir))
        for (const auto& p : db.problems()) engine::Log::Warning("content: " + p.ToString());
    engine::content::ContentDatabase::SetCurrent(&db);
    struct ResetCurrent {
        ~ResetCurrent() { engine::content::ContentDatabase::SetCurrent(nullptr); }
    } resetCurrent;

    int exitCode = 0;
    {
        engine::WorldOptions worldOptions;
        worldOptions.seed = options.match.seed;
        worldOptions.sceneName = "Start";
        worldOptions.persistentDataPath = options.match.saveDir;
        engine::World world(worldOptions);
        GameSave::SaveGameManager* saves = nullptr;
        if (std::string why = SetUpMatch(world, db, options.match, saves); !why.empty()) {
            std::fprintf(stderr, "brindle play: %s\n", why.c_str());
            if (saves) {
                saves->OnApplicationQuit();
                Settle(world);
            }
            return 1;
        }

        SimPickContext context;
        std::vector<double> frameMs;
        const double matchStart = engine::Time::time();
        const Clock::time_point loopStart = Clock::now();
        Clock::time_point last = loopStart;
        bool running = true;
        bool shot = false;
        while (running) {
            const Clock::time_point frameStart = Clock::now();
            for (const engine::WindowEvent& e : window->PollEvents()) {
                using Kind = engine::WindowEvent::Kind;
                if (e.kind == Kind::Quit) running = false;
                if (e.kind == Kind::Key) PressKey(e.key, running);
                if (e.kind == Kind::Click)
                    if (engine::Button* b =
                            engine::UiQuery::ButtonAt(renderer.layout().ToReference(e.point)))
                        b->Press();
                if (e.kind == Kind::FocusLost && saves) saves->OnApplicationPause(true);
                if (e.kind == Kind::FocusGained && saves) saves->OnApplicationPause(false);
            }
            const float delta =
                std::min(MAX_FRAME_DELTA, std::chrono::duration<float>(frameStart - last).count());
            last = frameStart;
            world.Frame(delta);
            if (policy) AnswerLevelUp(world, *policy, context);

            const auto* anchors = IngameGlobalData::Instance.Get();
            renderer.groundY.reset();
            if (anchors && anchors->GroundTransform)
                renderer.groundY = anchors->GroundTransform->position().y;
            int width = 0, height = 0;
            window->DrawableSize(width, height);
            renderer.Draw(world, width, height);
            if (options.screenshotAt && !shot &&
                engine::Time::time() - matchStart >= *options.screenshotAt) {
                shot = true;
                if (!window->SaveScreenshot(options.screenshotFile, error)) {
                    std::fprintf(stderr, "brindle play: the screenshot %s was not written: %s\n",
                                 options.screenshotFile.c_str(), error.c_str());
                    exitCode = 1;
                }
            }
            frameMs.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count());
            window->Present();

            const double real = std::chrono::duration<double>(Clock::now() - loopStart).count();
            if (options.quitAfter && real >= *options.quitAfter) running = false;
            // Vsync may be absent (or ignored, as under Xvfb): keep to about 60 frames a second.
            const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
            if (spent < TARGET_FRAME)
                SDL_Delay(static_cast<Uint32>((TARGET_FRAME - spent) * 1000.0));
        }
        if (options.screenshotAt && !shot) {
            std::fprintf(stderr,
                         "brindle play: the game ended before %.2f s; no screenshot taken\n",
                         *options.screenshotAt);
            exitCode = 1;
        }
        // The save must read the other objects before the world tears them down.
        if (saves) {
            saves->OnApplicationQuit();
            Settle(world);
        }
        engine::Time::SetTimeScale(1);
        if (options.stats) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(window->renderer(), &info);
            std::printf(
                "frames: %zu, frame time (logic and drawing): median %.2f ms, 95th "
                "percentile %.2f ms (renderer %s%s)\n",
                frameMs.size(), Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                info.name ? info.name : "unknown", window->vsync() ? ", vsync" : "");
        }
    }
    return exitCode;
}

}  // namespace brindle_app
