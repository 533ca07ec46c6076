#include "app/PlayCommand.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/MatchRunner.h"
#include "app/PlayStress.h"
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
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HapticsSystem.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/content/ContentDatabase.h"
#include "engine/input/PointerInput.h"
#include "engine/render/LookTable.h"
#include "engine/render/MotionHistory.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/GameplayScene.h"
#include "match/MonsterSpawner.h"
#include "match/StageData.h"
#include "progress/LoginBookkeeping.h"
#include "progress/SaveGameManager.h"
#include "services/AudioManager.h"
#include "services/CloudServices.h"
#include "services/VibrationManager.h"
#include "ui/GameContent.h"
#include "ui/PopupManager.h"
#include "ui/TextDamageUI.h"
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
    bool levelGiven = false;
    int stress = 0;
    // "-": standard output.
    std::string dumpFile;
    std::string shotDir;
    double shotEvery = 0;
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
    } else if (cli.Has("level")) {
        if (!ParseNumber(cli.Get("level"), o.match.level) || o.match.level < 1)
            return "--level takes a campaign level from 1, not '" + cli.Get("level") + "'";
        o.levelGiven = true;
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
    if (cli.Has("stress") &&
        (!ParseNumber(cli.Get("stress"), o.stress) || o.stress < 1 || o.stress > 5000))
        return "--stress takes a number of monsters from 1 to 5000";
    o.dumpFile = cli.Get("dump");
    if (cli.Has("dump") && o.dumpFile.empty()) return "--dump takes a FILE (or - for the output)";
    o.shotDir = cli.Get("shot-dir");
    if (cli.Has("shot-every") &&
        (!ParseNumber(cli.Get("shot-every"), o.shotEvery) || o.shotEvery <= 0 || o.shotDir.empty()))
        return "--shot-every takes a positive number of seconds, with --shot-dir DIR";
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

// The furthest campaign level the player reached (numbered from 1), kept inside the campaign:
// past the last level it is the last one.
int FurthestLevel(StageData& campaign, const PlayerResources& player) {
    int level = std::max(0, player.PlayerStage) * StageData::LEVELS_PER_STAGE +
                std::clamp(player.PlayerLevel, 0, StageData::LEVELS_PER_STAGE - 1) + 1;
    auto exists = [&](int n) {
        LevelInfo* info = campaign.Find((n - 1) / StageData::LEVELS_PER_STAGE,
                                        (n - 1) % StageData::LEVELS_PER_STAGE);
        return info && info->Level;
    };
    while (level > 1 && !exists(level)) --level;
    return level;
}

// The start scene's long-lived objects, the player's save when there is a save directory, and
// the battle scene. Empty on success, else why the match cannot start.
std::string SetUpMatch(engine::World& world, engine::content::ContentDatabase& db, SimOptions& o,
                       bool levelGiven, GameSave::SaveGameManager*& saves) {
    const bool tutorial = o.mode == SimOptions::Mode::Tutorial;
    const bool endless = o.mode == SimOptions::Mode::Endless;
    StageData* campaign = nullptr;
    if (o.mode == SimOptions::Mode::Campaign) {
        campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) return std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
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

    int stage = 0, level = 0;
    if (campaign) {
        if (!levelGiven) o.level = FurthestLevel(*campaign, *player);
        stage = (o.level - 1) / StageData::LEVELS_PER_STAGE;
        level = (o.level - 1) % StageData::LEVELS_PER_STAGE;
        LevelInfo* info = campaign->Find(stage, level);
        if (!info || !info->Level) return "no campaign level " + std::to_string(o.level);
    }
    // After the save, so that the first frame applies the player's sound and vibration switches.
    engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>()->soundTable =
        db.Get<SoundTable>("audio/sounds");
    engine::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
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
    bool taken = false;
    if (!offers.empty()) {
        const SimOffer& chosen = offers[policy.Choose(offers, context)];
        taken = engine::UiQuery::PressButton(chosen.button);
        if (taken) context.picked.push_back(chosen.skill);
    }
    // A choice still on show after a pick is the next level-up's.
    if (!taken && popups->IsPopupShown(PopupType::WaveClear)) popups->CloseAllPopup();
}

// Escape closes the settings when they are open, else opens them (an open popup pauses the game);
// without a settings button it pauses the window itself. Returns what it pressed.
std::string PressEscape(bool& paused) {
    for (const char* name : {"CloseSettingButton", "SettingButton"})
        if (engine::UiQuery::PressButton(name)) return name;
    paused = !paused;
    return paused ? "pause" : "resume";
}

// The desktop keys; returns the button pressed (empty when none).
std::string PressKey(SDL_Keycode key, bool& paused) {
    std::string name;
    switch (key) {
        case SDLK_SPACE:
        case SDLK_s:
            name = "SpeedButton";
            break;
        case SDLK_q:
        case SDLK_e:
            name = "ActiveSkillButton";
            break;
        case SDLK_1:
        case SDLK_2:
        case SDLK_3:
        case SDLK_KP_1:
        case SDLK_KP_2:
        case SDLK_KP_3: {
            const int index = key >= SDLK_KP_1 ? key - SDLK_KP_1 : key - SDLK_1;
            name = WaveClearPopup::ButtonName(static_cast<std::size_t>(index));
            break;
        }
        case SDLK_ESCAPE:
        case SDLK_p:
            return PressEscape(paused);
        default:
            return "";
    }
    return engine::UiQuery::PressButton(name) ? name : "";
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// What the window shows and what the player did, one line each, for tests and for a look at a
// run: texts as they change (by parent/name), the buttons a click can reach (window pixels),
// presses, focus.
class UiDump {
public:
    explicit UiDump(const std::string& file) {
        if (file.empty()) return;
        out_ = file == "-" ? stdout : std::fopen(file.c_str(), "w");
        if (!out_) engine::Log::Warning("the dump file " + file + " could not be opened");
    }
    ~UiDump() {
        if (out_ && out_ != stdout) std::fclose(out_);
    }
    UiDump(const UiDump&) = delete;
    UiDump& operator=(const UiDump&) = delete;

    void Line(const std::string& line) {
        if (!out_) return;
        std::fprintf(out_, "%.2f %s\n", engine::Time::time(), line.c_str());
        std::fflush(out_);
    }
    void AfterDraw(const engine::SdlSceneRenderer& renderer, engine::SdlWindow& window) {
        if (!out_) return;
        std::map<std::string, std::string> texts;
        for (const auto& [object, text] : renderer.texts())
            if (!object->GetComponent<Quarlow::UI::TextDamageUI>())
                texts[(object->parent() ? object->parent()->name() + "/" : "") + object->name()] =
                    text;
        for (const auto& [name, text] : texts)
            if (auto it = texts_.find(name); it == texts_.end() || it->second != text)
                Line("text " + name + ": " + text);
        texts_ = std::move(texts);

        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(SDL_RenderGetWindow(window.renderer()), &ww, &wh);
        window.DrawableSize(dw, dh);
        std::string buttons;
        for (engine::GameObject* o : renderer.widgets()) {
            auto* b = o->GetComponent<engine::Button>();
            const auto* r = o->GetComponent<engine::RectTransform>();
            if (!b || !r || !b->CanPress()) continue;
            // A point of the button that a click reaches (others may lie over part of it).
            const engine::Rect rect = r->rect();
            engine::Vec2 c = rect.center();
            bool reachable = false;
            for (int i = 0; i < 25 && !reachable; ++i) {
                c = {rect.x + rect.width * (0.1f + 0.2f * (i % 5)),
                     rect.y + rect.height * (0.1f + 0.2f * static_cast<float>(i / 5))};
                if (i == 0) c = rect.center();
                reachable = engine::PointerInput::Target(renderer.widgets(), c) == b;
            }
            if (!reachable) continue;
            const engine::Vec2 d = renderer.layout().ToDrawable(c);
            buttons += " " + o->name() + "@" + std::to_string(std::lround(d.x * ww / dw)) + "," +
                       std::to_string(std::lround(d.y * wh / dh));
        }
        if (buttons != buttons_) Line("buttons" + buttons);
        buttons_ = std::move(buttons);
    }

private:
    std::FILE* out_ = nullptr;
    std::map<std::string, std::string> texts_;
    std::string buttons_;
};

void SetUpLooks(engine::SdlSceneRenderer& renderer, engine::LookTable& looks,
                const std::string& dataDir) {
    const std::string art = dataDir + "/art";
    if (!looks.LoadDirectory(art + "/looks"))
        engine::Log::Warning("no looks in " + art + "/looks; plain shapes are drawn");
    for (const std::string& p : looks.problems()) engine::Log::Warning("looks: " + p);
    renderer.looks = &looks;
    renderer.artDir = art;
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
}

// Focus: the spawner's analytics and the save coordinator's background save.
void TellFocus(engine::World& world, GameSave::SaveGameManager* saves, bool hasFocus) {
    if (saves) saves->OnApplicationPause(!hasFocus);
    for (MonsterSpawner* spawner : world.FindObjectsOfType<MonsterSpawner>())
        spawner->OnApplicationFocus(hasFocus);
}

}  // namespace

int RunPlayCommand(const Cli& cli) {
    PlayOptions options;
    if (std::string problem = ParseOptions(cli, options); !problem.empty()) return Usage(problem);
    // A stress field levels the tower up all the time: someone has to answer.
    if (options.stress > 0 && !options.autoplay) {
        options.autoplay = true;
        options.match.policy = "first";
    }
    std::optional<SimPolicy> policy;
    if (options.autoplay) {
        std::string error;
        policy = SimPolicy::Parse(options.match.policy, options.match.seed, &error);
        if (!policy) return Usage(error);
    }
    if (!options.shotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.shotDir, ec);
    }

    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open("Brindle", error);
    if (!window) {
        std::fprintf(stderr, "brindle play: %s\n", error.c_str());
        return 1;
    }
    engine::SdlText text(window->renderer());
    engine::SdlSceneRenderer renderer(window->renderer(), &text);
    engine::LookTable looks;
    SetUpLooks(renderer, looks, options.match.dataDir);
    engine::PointerInput input;
    UiDump dump(options.dumpFile);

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
        renderer.motion = &world.System<engine::MotionHistory>();
        std::vector<const engine::SoundRecipeBook*> recipes;
        for (const auto* book : db.All<engine::SoundRecipeBook>()) recipes.push_back(book);
        world.System<engine::AudioSystem>().SetBackend(
            engine::SdlAudioBackend::Open(world.clock(), recipes, options.match.dataDir));
        auto haptics = std::make_unique<engine::SdlHaptics>();
        engine::SdlHaptics* motor = haptics.get();
        world.System<engine::HapticsSystem>().SetDevice(std::move(haptics));
        GameSave::SaveGameManager* saves = nullptr;
        if (std::string why = SetUpMatch(world, db, options.match, options.levelGiven, saves);
            !why.empty()) {
            std::fprintf(stderr, "brindle play: %s\n", why.c_str());
            if (saves) {
                saves->OnApplicationQuit();
                Settle(world);
            }
            return 1;
        }
        dump.Line("level " + std::to_string(options.match.level));
        PlayStress stress;
        if (options.stress > 0)
            if (std::string why = stress.Build(db, options.stress); !why.empty()) {
                std::fprintf(stderr, "brindle play: --stress: %s\n", why.c_str());
                return 1;
            }

        SimPickContext context;
        std::vector<double> frameMs, logicMs, drawMs, presentMs;
        std::vector<int> onField;
        const double matchStart = engine::Time::time();
        const Clock::time_point loopStart = Clock::now();
        Clock::time_point last = loopStart;
        bool running = true, shot = false, paused = false, focused = true;
        int shots = 0;
        while (running) {
            const Clock::time_point frameStart = Clock::now();
            const engine::Vec2 none{};
            for (const engine::WindowEvent& e : window->PollEvents()) {
                using Kind = engine::WindowEvent::Kind;
                const engine::Vec2 at =
                    e.kind == Kind::Key ? none : renderer.layout().ToReference(e.point);
                switch (e.kind) {
                    case Kind::Quit:
                        running = false;
                        break;
                    case Kind::Key:
                        if (std::string pressed = PressKey(e.key, paused); !pressed.empty())
                            dump.Line("pressed " + pressed + " (key " + SDL_GetKeyName(e.key) +
                                      ")");
                        break;
                    case Kind::MouseDown:
                        input.MouseDown(renderer.widgets(), at);
                        break;
                    case Kind::MouseMove:
                        input.MouseMove(at);
                        break;
                    case Kind::MouseUp:
                        if (engine::Button* b = input.MouseUp(renderer.widgets(), at))
                            dump.Line("pressed " + b->gameObject()->name() + " (click)");
                        break;
                    case Kind::Wheel:
                        input.Wheel(renderer.widgets(), at, e.wheel);
                        break;
                    case Kind::FocusLost:
                    case Kind::FocusGained:
                        if (focused == (e.kind == Kind::FocusGained)) break;
                        focused = e.kind == Kind::FocusGained;
                        TellFocus(world, saves, focused);
                        dump.Line(focused ? "focus gained, game resumed"
                                          : "focus lost, game paused");
                        break;
                }
            }
            const float delta =
                std::min(MAX_FRAME_DELTA, std::chrono::duration<float>(frameStart - last).count());
            last = frameStart;
            world.Frame(paused || !focused ? 0.0f : delta);
            motor->FrameUpdate();
            if (policy) AnswerLevelUp(world, *policy, context);
            if (options.stress > 0) stress.Keep();
            const Clock::time_point logicEnd = Clock::now();

            const auto* anchors = IngameGlobalData::Instance.Get();
            renderer.groundY.reset();
            renderer.sky = nullptr;
            if (anchors && anchors->GroundTransform)
                renderer.groundY = anchors->GroundTransform->position().y;
            if (anchors && anchors->SkyTransform)
                renderer.sky = anchors->SkyTransform->gameObject();
            int width = 0, height = 0;
            window->DrawableSize(width, height);
            renderer.Draw(world, width, height);
            dump.AfterDraw(renderer, *window);
            const double gameTime = engine::Time::time() - matchStart;
            if (options.screenshotAt && !shot && gameTime >= *options.screenshotAt) {
                shot = true;
                if (!window->SaveScreenshot(options.screenshotFile, error)) {
                    std::fprintf(stderr, "brindle play: the screenshot %s was not written: %s\n",
                                 options.screenshotFile.c_str(), error.c_str());
                    exitCode = 1;
                }
            }
            if (options.shotEvery > 0 && gameTime >= shots * options.shotEvery) {
                char name[32];
                std::snprintf(name, sizeof name, "/shot-%03d.bmp", shots++);
                if (window->SaveScreenshot(options.shotDir + name, error))
                    dump.Line(std::string("screenshot ") + (name + 1));
            }
            // Showing the frame is timed apart: with vsync it waits for the screen.
            const Clock::time_point drawEnd = Clock::now();
            window->Present();
            frameMs.push_back(Ms(frameStart, drawEnd));
            logicMs.push_back(Ms(frameStart, logicEnd));
            drawMs.push_back(Ms(logicEnd, drawEnd));
            presentMs.push_back(Ms(drawEnd, Clock::now()));
            if (options.stress > 0) onField.push_back(stress.Alive());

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
        dump.Line("closed");
        engine::Time::SetTimeScale(1);
        if (options.stats) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(window->renderer(), &info);
            int width = 0, height = 0;
            window->DrawableSize(width, height);
            std::printf(
                "frames: %zu, frame time (logic and drawing): median %.2f ms, 95th "
                "percentile %.2f ms; logic median %.2f ms, drawing median %.2f ms; showing the "
                "frame median %.2f ms (renderer %s%s, %dx%d)\n",
                frameMs.size(), Percentile(frameMs, 0.5), Percentile(frameMs, 0.95),
                Percentile(logicMs, 0.5), Percentile(drawMs, 0.5), Percentile(presentMs, 0.5),
                info.name ? info.name : "unknown", window->vsync() ? ", vsync" : "", width, height);
            if (options.stress > 0 && !onField.empty()) {
                std::vector<double> field(onField.begin(), onField.end());
                std::printf("monsters on the field: median %.0f, least %.0f\n",
                            Percentile(field, 0.5), Percentile(field, 0));
            }
        }
    }
    return exitCode;
}

}  // namespace brindle_app
