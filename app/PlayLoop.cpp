#include "app/PlayLoop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/MatchRunner.h"
#include "app/MatchWatch.h"
#include "app/PlayStress.h"
#include "app/PlayerProfile.h"
#include "app/Replay.h"
#include "app/ScreenWalk.h"
#include "app/SimPolicy.h"
#include "app/StageLook.h"
#include "app/TextFile.h"
#include "app/UiDump.h"
#include "core/ComfortSettings.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/IngameGlobalData.h"
#include "core/PlayerResources.h"
#include "core/ReplayEvents.h"
#include "core/StageData.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Storage.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/render/MotionHistory.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/MatchTally.h"
#include "match/MonsterSpawner.h"
#include "progress/SaveGameManager.h"
#include "services/AudioManager.h"
#include "services/GameAnalyticsManager.h"
#include "services/VibrationManager.h"
#include "ui/GameDebuger.h"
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

// What a key or a controller button asks of the widgets.
enum class Nav { None, Up, Down, Left, Right, Choose, Back, Speed, HeroSkill, Settings };

Nav NavOfKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_UP:
            return Nav::Up;
        case SDLK_DOWN:
            return Nav::Down;
        case SDLK_LEFT:
            return Nav::Left;
        case SDLK_RIGHT:
            return Nav::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Nav::Choose;
        default:
            return Nav::None;
    }
}

Nav NavOfPad(engine::WindowEvent::PadButton pad) {
    using Pad = engine::WindowEvent::PadButton;
    switch (pad) {
        case Pad::Up:
            return Nav::Up;
        case Pad::Down:
            return Nav::Down;
        case Pad::Left:
            return Nav::Left;
        case Pad::Right:
            return Nav::Right;
        case Pad::A:
            return Nav::Choose;
        case Pad::B:
            return Nav::Back;
        case Pad::LeftShoulder:
            return Nav::Speed;
        case Pad::RightShoulder:
            return Nav::HeroSkill;
        case Pad::Start:
            return Nav::Settings;
    }
    return Nav::None;
}

const char* PadName(engine::WindowEvent::PadButton pad) {
    static constexpr const char* NAMES[] = {"up", "down",          "left",           "right", "A",
                                            "B",  "left shoulder", "right shoulder", "start"};
    return NAMES[static_cast<int>(pad)];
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

// Focus: the analytics of the run and of the match, and the save coordinator's background save.
void TellFocus(engine::World& world, GameSave::SaveGameManager* saves, bool hasFocus) {
    if (saves) saves->OnApplicationPause(!hasFocus);
    if (GameAnalyticsManager* analytics = GameAnalyticsManager::Instance.Get())
        analytics->OnApplicationFocus(hasFocus);
    for (MonsterSpawner* spawner : world.FindObjectsOfType<MonsterSpawner>())
        spawner->OnApplicationFocus(hasFocus);
}

// Per-frame wall-clock times and, under stress, the monsters on the field: the --stats lines.
class FrameStats {
public:
    void Add(Clock::time_point start, Clock::time_point logicEnd, Clock::time_point drawEnd,
             Clock::time_point shown) {
        frameMs_.push_back(Ms(start, drawEnd));
        logicMs_.push_back(Ms(start, logicEnd));
        drawMs_.push_back(Ms(logicEnd, drawEnd));
        presentMs_.push_back(Ms(drawEnd, shown));
        wholeMs_.push_back(Ms(start, shown));
    }
    void AddOnField(int alive) { onField_.push_back(alive); }

    void Print(engine::SdlWindow& window) const {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(window.renderer(), &info);
        int width = 0, height = 0;
        window.DrawableSize(width, height);
        std::printf(
            "frames: %zu, frame time (logic and drawing): median %.2f ms, 95th "
            "percentile %.2f ms; logic median %.2f ms, drawing median %.2f ms; showing the "
            "frame median %.2f ms (renderer %s%s, %dx%d)\n",
            frameMs_.size(), Percentile(frameMs_, 0.5), Percentile(frameMs_, 0.95),
            Percentile(logicMs_, 0.5), Percentile(drawMs_, 0.5), Percentile(presentMs_, 0.5),
            info.name ? info.name : "unknown", window.vsync() ? ", vsync" : "", width, height);
        std::printf(
            "whole frame (logic, drawing and showing): median %.2f ms, 95th percentile %.2f ms\n",
            Percentile(wholeMs_, 0.5), Percentile(wholeMs_, 0.95));
        if (!onField_.empty()) {
            std::vector<double> field(onField_.begin(), onField_.end());
            std::printf("monsters on the field: median %.0f, least %.0f\n", Percentile(field, 0.5),
                        Percentile(field, 0));
        }
    }

private:
    std::vector<double> frameMs_, logicMs_, drawMs_, presentMs_, wholeMs_;
    std::vector<int> onField_;
};

// One match in the window, a frame at a time: input, stepping, drawing, capture, pacing.
class PlayLoop : public GameEventListener<SaveReplayRequestedEvent> {
public:
    PlayLoop(const PlayOptions& options, GameSession& session, Front front, PlayStress& stress,
             std::optional<SimPolicy>& policy, ScreenWalk* walk)
        : options_(options),
          session_(session),
          f_(front),
          stress_(stress),
          policy_(policy),
          walk_(walk) {
        GameEventManager::AddListener<SaveReplayRequestedEvent>(this);
        // Every match in the window is watched from the frame its scene activates, so that it
        // can be kept as a replay; a stress field is not a match anyone could play again.
        if (options_.stress == 0)
            sceneListener_ = session_.world().scenes().AddActiveSceneChangedListener(
                [this](const std::string& from, const std::string& to) {
                    if (to == STATIC_VALUE::GAMEPLAY_SCENE || to == STATIC_VALUE::TUTORIAL_SCENE) {
                        matchFrom_ = from;
                        matchBegan_ = true;
                    } else {
                        // Not here: the watch may be inside its own frame; it ends itself.
                        leftMatch_ = true;
                    }
                });
    }
    ~PlayLoop() override {
        GameEventManager::RemoveListener<SaveReplayRequestedEvent>(this);
        if (sceneListener_)
            session_.world().scenes().RemoveActiveSceneChangedListener(sceneListener_);
    }

    // A result popup's "Save replay": the last match goes into the data folder's replays.
    void OnEvent(SaveReplayRequestedEvent) override {
        std::string why;
        std::string path;
        const std::string data = engine::Storage::PersistentDataPath();
        if (!ended_) {
            why = "no match has ended";
        } else if (data.empty()) {
            why = "there is no data folder to keep it in";
        } else {
            const std::filesystem::path dir = std::filesystem::path(data) / "replays";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            const std::time_t now = std::time(nullptr);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
            path =
                (dir / (MatchRunner(watchOptions_).LevelName() + "-" + stamp + ".replay")).string();
            if (ec) why = "cannot make " + dir.string() + ": " + ec.message();
        }
        const bool saved = why.empty() && SaveReplay(path, why);
        f_.dump.Line(saved ? "replay saved " + path : "replay not saved: " + why);
        if (!saved) engine::Log::Warning("the replay was not saved: " + why);
        ReplaySavedEvent::Trigger(saved, saved ? path : why);
    }

    // Plays a replay: the watch plays its inputs from the match's first frame on.
    void PlayBack(const SimOptions& match, SimResult& begun) {
        watchOptions_ = match;
        result_ = begun;
        matchBegan_ = false;
        watch_ = std::make_unique<MatchWatch>(session_.world(), nullptr, watchOptions_);
        replaying_ = true;
    }
    void WatchStartedMatch() {
        matchFrom_ = "Start";
        BeginWatch();
    }
    // The last match's replay and its options, once it has ended.
    bool HasEndedMatch() const { return ended_; }
    const SimOptions& matchOptions() const { return watchOptions_; }
    const SimResult& matchResult() const { return result_; }

    // Frames until the window closes or the run's time is up; the exit code.
    int Run() {
        matchStart_ = engine::Time::time();
        loopStart_ = last_ = Clock::now();
        while (running_) {
            const Clock::time_point frameStart = Clock::now();
            HandleInput();
            Step(frameStart);
            if (walk_ && !walk_->Advance(session_)) running_ = false;
            const Clock::time_point logicEnd = Clock::now();
            Draw();
            Capture();
            // Showing the frame is timed apart: with vsync it waits for the screen.
            const Clock::time_point drawEnd = Clock::now();
            f_.window.Present();
            stats_.Add(frameStart, logicEnd, drawEnd, Clock::now());
            if (options_.stress > 0) stats_.AddOnField(stress_.Alive());
            Pace(frameStart);
        }
        if (options_.screenshotAt && !shot_) {
            std::fprintf(stderr,
                         "brindle play: the game ended before %.2f s; no screenshot taken\n",
                         *options_.screenshotAt);
            exitCode_ = 1;
        }
        return exitCode_;
    }

    const FrameStats& stats() const { return stats_; }

private:
    // Window events: quit, the desktop keys, the mouse on the widgets, focus.
    void HandleInput() {
        using Kind = engine::WindowEvent::Kind;
        for (const engine::WindowEvent& e : f_.window.PollEvents()) {
            const engine::Vec2 at =
                e.kind == Kind::Key ? engine::Vec2{} : f_.renderer.layout().ToReference(e.point);
            switch (e.kind) {
                case Kind::Quit:
                    running_ = false;
                    break;
                case Kind::Key: {
                    const std::string how = std::string("key ") + SDL_GetKeyName(e.key);
                    // The game's own key readers (screenshots, the test tools) see every key.
                    if (const char* keyName = SDL_GetKeyName(e.key); keyName && *keyName)
                        session_.world().System<engine::Keyboard>().Press(keyName);
                    if (e.key == SDLK_F12) {
                        shotWanted_ = true;
                    } else if (e.key == SDLK_ESCAPE) {
                        Navigate(Nav::Back, how);
                    } else if (Nav nav = NavOfKey(e.key); nav != Nav::None) {
                        Navigate(nav, how);
                    } else if (std::string pressed = PressKey(e.key, paused_); !pressed.empty()) {
                        Pressed(pressed, how);
                    }
                    break;
                }
                case Kind::Pad:
                    Navigate(NavOfPad(e.pad), std::string("pad ") + PadName(e.pad));
                    break;
                case Kind::MouseDown:
                    focus_.Hide();
                    f_.input.MouseDown(f_.renderer.widgets(), at);
                    break;
                case Kind::MouseMove:
                    f_.input.MouseMove(at);
                    break;
                case Kind::MouseUp:
                    if (engine::Button* b = f_.input.MouseUp(f_.renderer.widgets(), at))
                        Pressed(b->gameObject()->name(), "click");
                    break;
                case Kind::Wheel:
                    f_.input.Wheel(f_.renderer.widgets(), at, e.wheel);
                    break;
                case Kind::FocusLost:
                case Kind::FocusGained:
                    if (focused_ == (e.kind == Kind::FocusGained)) break;
                    focused_ = e.kind == Kind::FocusGained;
                    TellFocus(session_.world(), session_.saves(), focused_);
                    f_.dump.Line(focused_ ? "focus gained, game resumed"
                                          : "focus lost, game paused");
                    break;
            }
        }
    }

    bool InMatch() const {
        const std::string& scene = session_.world().scenes().activeSceneName();
        return scene == STATIC_VALUE::GAMEPLAY_SCENE || scene == STATIC_VALUE::TUTORIAL_SCENE;
    }

    // Keys and the controller: the focus moves over the buttons a click could reach and Choose
    // presses the focused one. Back closes what is on top; in a match, with nothing to close, it
    // opens the settings (or pauses) as Escape always did there.
    void Navigate(Nav nav, const std::string& how) {
        const std::vector<engine::GameObject*>& widgets = f_.renderer.widgets();
        engine::Button* pressed = nullptr;
        std::string name;
        switch (nav) {
            case Nav::None:
                return;
            case Nav::Up:
            case Nav::Down:
            case Nav::Left:
            case Nav::Right: {
                const auto direction = static_cast<engine::NavDirection>(static_cast<int>(nav) -
                                                                         static_cast<int>(Nav::Up));
                focus_.Move(widgets, direction);
                return;
            }
            case Nav::Choose:
                pressed = focus_.Choose(widgets);
                break;
            case Nav::Back:
                pressed = engine::FocusNavigator::Back(widgets);
                if (!pressed && InMatch()) name = PressEscape(paused_);
                break;
            case Nav::Speed:
                if (engine::UiQuery::PressButton("SpeedButton")) name = "SpeedButton";
                break;
            case Nav::HeroSkill:
                if (engine::UiQuery::PressButton("ActiveSkillButton")) name = "ActiveSkillButton";
                break;
            case Nav::Settings:
                if (InMatch()) name = PressEscape(paused_);
                break;
        }
        if (pressed) name = pressed->gameObject()->name();
        if (!name.empty()) Pressed(name, how);
    }

    // The game's frames (none while paused or unfocused), then what the run plays for the player.
    void Step(Clock::time_point frameStart) {
        const float delta =
            std::min(MAX_FRAME_DELTA, std::chrono::duration<float>(frameStart - last_).count());
        last_ = frameStart;
        int width = 0, height = 0;
        f_.window.DrawableSize(width, height);
        session_.world().System<engine::Screen>().SetSize(width, height);
        if (options_.stress > 0) {
            for (int i = 0; i < options_.fast; ++i) {
                session_.world().Frame(paused_ || !focused_ ? 0.0f : delta);
                f_.motor.FrameUpdate();
                if (policy_) AnswerLevelUp(session_.world(), *policy_, context_);
                stress_.Keep();
            }
        } else {
            // The game runs in even steps of a sixtieth, as the sim does, so that a match in the
            // window is the match its replay plays; a paused window runs none.
            if (!paused_ && focused_) owed_ += delta;
            int steps = 0;
            while (owed_ >= GameSession::FRAME_TIME * 0.999 && steps < MAX_STEPS_PER_DRAW) {
                owed_ -= GameSession::FRAME_TIME;
                ++steps;
                for (int i = 0; i < options_.fast; ++i) GameStep();
            }
            if (steps == MAX_STEPS_PER_DRAW) owed_ = 0;
        }
        if (const std::string& scene = session_.world().scenes().activeSceneName();
            scene != scene_) {
            scene_ = scene;
            f_.dump.Line("scene " + scene);
        }
    }

    // One game frame: the watched match's (which answers for an autoplay and plays a replay's
    // inputs), else the world's.
    void GameStep() {
        if (watch_ && !watch_->ended()) {
            if (watch_->Step(watchCap_, result_) && !watch_->left()) MatchEnded();
        } else {
            session_.world().Frame(GameSession::FRAME_TIME);
            if (policy_) AnswerLevelUp(session_.world(), *policy_, context_);
        }
        f_.motor.FrameUpdate();
        if (leftMatch_) {
            leftMatch_ = false;
            if (watch_ && watch_->left()) watch_.reset();
        }
        if (matchBegan_) BeginWatch();
    }

    // A press by the player: told to the dump, and to the watched match, whose replay keeps the
    // level-up cards, the speed switch and the hero's skill.
    void Pressed(const std::string& name, const std::string& how) {
        f_.dump.Line("pressed " + name + " (" + how + ")");
        if (watch_) watch_->Pressed(name, result_);
    }

    // The match scene has just activated (its first frame ran): watch it as the sim would.
    void BeginWatch() {
        matchBegan_ = false;
        ended_ = false;
        const GameData* game = session_.gameData();
        const PlayerResources* player = session_.player();
        SimOptions o;
        o.dataDir = options_.match.dataDir;
        o.seed = session_.matchSeed();
        if (session_.world().scenes().activeSceneName() == STATIC_VALUE::TUTORIAL_SCENE) {
            o.mode = SimOptions::Mode::Tutorial;
        } else if (game && game->SelectedMode == GameMode::Endless) {
            o.mode = SimOptions::Mode::Endless;
        } else if (game) {
            o.level = game->SelectedStage * StageData::LEVELS_PER_STAGE + game->SelectedLevel + 1;
        }
        o.policy = policy_ ? options_.match.policy : "player";
        o.reachedLevelId = player ? player->HighestLevelId : 0;
        watchOptions_ = o;
        result_ = SimResult{};
        result_.matchSeed = o.seed;
        result_.matchClock = session_.matchClock();
        result_.reachedLevelId = o.reachedLevelId;
        result_.viaMenu = matchFrom_ == STATIC_VALUE::MAINMENU_SCENE;
        if (player) result_.profileJson = PlayerProfile::From(*player).ToJson();
        // The tally counts from here, as it does for a match the session starts itself.
        if (auto* tally = MatchTally::Current.Get()) tally->Begin();
        watch_ = std::make_unique<MatchWatch>(session_.world(), policy_ ? &*policy_ : nullptr,
                                              watchOptions_);
        watchCap_ = MatchRunner(watchOptions_).MaxSeconds();
        f_.dump.Line("match watched");
    }

    void MatchEnded() {
        ended_ = true;
        const MatchRunner runner(watchOptions_);
        f_.dump.Line("match ended " + result_.outcome);
        if (replaying_ || !options_.recordFile.empty()) {
            const std::string text = runner.FormatText(result_);
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        }
        if (replaying_ && !result_.replayError.empty()) {
            std::fprintf(stderr, "brindle play: the match does not follow its replay: %s\n",
                         result_.replayError.c_str());
            exitCode_ = 1;
        }
        if (!options_.recordFile.empty() && !recorded_) {
            recorded_ = true;
            if (std::string why; !SaveReplay(options_.recordFile, why)) {
                std::fprintf(stderr, "brindle play: the replay was not written to %s: %s\n",
                             options_.recordFile.c_str(), why.c_str());
                exitCode_ = 1;
            }
        }
        if (options_.quitAtEnd) running_ = false;
    }

public:
    // Writes the last ended match's replay; false with `error` when it could not.
    bool SaveReplay(const std::string& path, std::string& error) const {
        if (!ended_) {
            error = "no match has ended";
            return false;
        }
        std::map<std::string, std::string> files;
        if (!ReadContentFiles(options_.match.dataDir, files, error)) return false;
        return WriteTextFile(
            path, WriteReplayJson(MakeReplay(watchOptions_, result_, ContentHash(files))), error);
    }

private:
    // A frame around the focused button, while keys or a controller lead.
    void DrawFocus() {
        engine::Button* b = focus_.shown() ? focus_.Follow(f_.renderer.widgets()) : nullptr;
        const std::string name = b ? b->gameObject()->name() : "";
        if (name != focusName_) {
            focusName_ = name;
            if (!name.empty()) f_.dump.Line("focus " + name);
        }
        if (!b) return;
        const engine::Rect r = b->gameObject()->GetComponent<engine::RectTransform>()->rect();
        const engine::ReferenceLayout& layout = f_.renderer.layout();
        const engine::Vec2 a = layout.ToDrawable({r.x, r.y});
        const engine::Vec2 c = layout.ToDrawable({r.x + r.width, r.y + r.height});
        const float x0 = std::min(a.x, c.x), y0 = std::min(a.y, c.y);
        const float w = std::abs(c.x - a.x), h = std::abs(c.y - a.y);
        const float t = std::max(2.0f, std::round(layout.scale * 5));
        SDL_Renderer* sdl = f_.window.renderer();
        SDL_SetRenderDrawColor(sdl, 110, 235, 255, 255);
        for (float i = 0; i < t; ++i) {
            const SDL_FRect edge{x0 - t + i, y0 - t + i, w + 2 * (t - i), h + 2 * (t - i)};
            SDL_RenderDrawRectF(sdl, &edge);
        }
    }

    void Draw() {
        const auto* anchors = IngameGlobalData::Instance.Get();
        engine::SdlSceneRenderer& renderer = f_.renderer;
        renderer.groundY.reset();
        renderer.sky = nullptr;
        if (anchors && anchors->GroundTransform)
            renderer.groundY = anchors->GroundTransform->position().y;
        if (anchors && anchors->SkyTransform) renderer.sky = anchors->SkyTransform->gameObject();
        f_.stage.Frame();
        renderer.backdrop = f_.stage.backdrop();
        renderer.bossSky = f_.stage.boss();
        // The player's comfort settings: less shake and no flashes when they ask.
        const ComfortSettings comfort = ComfortSettings::Current();
        renderer.flashStrength = comfort.flashStrength();
        renderer.shakeStrength = comfort.shakeStrength();
        int width = 0, height = 0;
        f_.window.DrawableSize(width, height);
        renderer.Draw(session_.world(), width, height);
        DrawFocus();
    }

    // What the run was asked to record of the drawn frame: the dump, the screenshot, the series.
    void Capture() {
        f_.dump.AfterDraw(f_.renderer, f_.window);
        const double gameTime = engine::Time::time() - matchStart_;
        std::string error;
        for (engine::Screen::CaptureRequest& request :
             session_.world().System<engine::Screen>().TakeCaptureRequests()) {
            error.clear();
            const bool ok = f_.window.SaveScreenshot(request.path, error);
            if (request.done) request.done(ok, error);
        }
        if (options_.screenshotAt && !shot_ && gameTime >= *options_.screenshotAt) {
            shot_ = true;
            if (!f_.window.SaveScreenshot(options_.screenshotFile, error)) {
                std::fprintf(stderr, "brindle play: the screenshot %s was not written: %s\n",
                             options_.screenshotFile.c_str(), error.c_str());
                exitCode_ = 1;
            }
        }
        // Game time stands still under a popup: F12 takes a picture whenever it is pressed.
        const bool every = options_.shotEvery > 0 && gameTime >= shots_ * options_.shotEvery;
        if ((every || shotWanted_) && !options_.shotDir.empty()) {
            shotWanted_ = false;
            char name[32];
            std::snprintf(name, sizeof name, "/shot-%03d.bmp", shots_++);
            if (f_.window.SaveScreenshot(options_.shotDir + name, error))
                f_.dump.Line(std::string("screenshot ") + (name + 1));
        }
    }

    // Ends the run when its time is up; vsync may be absent (or ignored, as under Xvfb): keeps to
    // about 60 frames a second.
    void Pace(Clock::time_point frameStart) {
        const double real = std::chrono::duration<double>(Clock::now() - loopStart_).count();
        if (options_.quitAfter && real >= *options_.quitAfter) running_ = false;
        const double spent = std::chrono::duration<double>(Clock::now() - frameStart).count();
        if (spent < TARGET_FRAME) SDL_Delay(static_cast<Uint32>((TARGET_FRAME - spent) * 1000.0));
    }

    const PlayOptions& options_;
    GameSession& session_;
    Front f_;
    PlayStress& stress_;
    std::optional<SimPolicy>& policy_;
    ScreenWalk* walk_;
    SimPickContext context_;
    FrameStats stats_;
    engine::FocusNavigator focus_;
    std::string scene_, focusName_;
    double matchStart_ = 0;
    Clock::time_point loopStart_, last_;
    bool running_ = true, shot_ = false, paused_ = false, focused_ = true, shotWanted_ = false;
    int shots_ = 0;
    int exitCode_ = 0;
    // The watched match: its options, its tally so far, and the game seconds it may run.
    std::unique_ptr<MatchWatch> watch_;
    SimOptions watchOptions_;
    SimResult result_;
    double watchCap_ = MatchRunner::CAMPAIGN_MAX_SECONDS;
    std::string matchFrom_;
    bool matchBegan_ = false, ended_ = false, replaying_ = false, recorded_ = false;
    bool leftMatch_ = false;
    int sceneListener_ = 0;
    // Real time not yet played in game steps.
    double owed_ = 0;
    static constexpr int MAX_STEPS_PER_DRAW = 6;
};

}  // namespace

int PlayInWindow(const PlayOptions& options, GameSession& session, Front front, PlayStress& stress,
                 std::optional<SimPolicy>& policy, ScreenWalk* walk, SimResult* replayBegun) {
    PlayLoop loop(options, session, front, stress, policy, walk);
    if (replayBegun) {
        loop.PlayBack(options.match, *replayBegun);
    } else if (!options.menu && options.stress == 0) {
        // The match asked for has just started, before the loop could see its scene come.
        loop.WatchStartedMatch();
    }
    int exitCode = loop.Run();
    if (walk && walk->failures() > 0) exitCode = 1;
    session.Quit();
    front.dump.Line("closed");
    engine::Time::SetTimeScale(1);
    if (options.stats) loop.stats().Print(front.window);
    return exitCode;
}

}  // namespace brindle_app
