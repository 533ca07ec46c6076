#include "app/PlayCommand.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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
#include "core/ComfortSettings.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/IngameGlobalData.h"
#include "core/PlayerResources.h"
#include "core/ReplayEvents.h"
#include "core/StageData.h"
#include "core/StaticValue.h"
#include "core/TagValue.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/Storage.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HapticsSystem.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/backend/sdl/SdlHaptics.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlText.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/Keyboard.h"
#include "engine/input/PointerInput.h"
#include "engine/render/LookTable.h"
#include "engine/render/MotionHistory.h"
#include "engine/render/SpriteColours.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/MatchTally.h"
#include "match/MonsterSpawner.h"
#include "progress/SaveGameManager.h"
#include "services/AdProvider.h"
#include "services/AudioManager.h"
#include "services/GameAnalyticsManager.h"
#include "services/VibrationManager.h"
#include "ui/GameDebuger.h"
#include "ui/HouseAd.h"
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
    int stress = 0;
    // "-": standard output.
    std::string dumpFile;
    std::string shotDir;
    double shotEvery = 0;
    // Off only when asked: a game in the window keeps the player's progress.
    bool keepProgress = true;
    // No match asked for: the game opens at its menu.
    bool menu = true;
    // Game frames per drawn frame: a debug switch that plays the same game faster.
    int fast = 1;
    // The test tools, in any build.
    bool debug = false;
    // A screen walk (its pictures go to shotDir), and the window's size.
    std::string walkFile;
    int windowWidth = engine::SdlWindow::DEFAULT_WIDTH;
    int windowHeight = engine::SdlWindow::DEFAULT_HEIGHT;
    // A match to play back (its inputs, not the player's), and where the first match's own
    // replay is written when it ends; the window closes at a match's end when asked.
    std::string replayFile;
    std::string recordFile;
    bool quitAtEnd = false;
};

template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle play: %s (see brindle play --help)\n", problem.c_str());
    return 2;
}

// Empty on success, else what is wrong with the command line.
std::string ParseOptions(const Cli& cli, PlayOptions& o) {
    o.menu = false;
    if (cli.Has("endless")) {
        o.match.mode = SimOptions::Mode::Endless;
    } else if (cli.Has("tutorial")) {
        o.match.mode = SimOptions::Mode::Tutorial;
    } else if (cli.Has("level")) {
        if (!ParseNumber(cli.Get("level"), o.match.level) || o.match.level < 1)
            return "--level takes a campaign level from 1, not '" + cli.Get("level") + "'";
    } else {
        o.menu = true;
    }
    if (cli.Has("fast") && (!ParseNumber(cli.Get("fast"), o.fast) || o.fast < 1 || o.fast > 16))
        return "--fast takes a number of game frames per drawn frame from 1 to 16";
    o.match.seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    if (cli.Has("seed") && !ParseNumber(cli.Get("seed"), o.match.seed))
        return "--seed takes a whole number, not '" + cli.Get("seed") + "'";
    if (cli.Has("autoplay")) {
        o.autoplay = true;
        o.match.policy = cli.Get("autoplay");
    }
    if (cli.Has("screenshot-at")) {
        double at = 0;
        const std::vector<std::string> shot = cli.Values("screenshot-at");
        if (shot.size() != 2 || !ParseNumber(shot[0], at) || at < 0 || shot[1].empty())
            return "--screenshot-at takes SECONDS of game time and a FILE";
        o.screenshotAt = at;
        o.screenshotFile = shot[1];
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
    o.replayFile = cli.Get("replay");
    if (cli.Has("replay") && o.replayFile.empty()) return "--replay takes a FILE";
    o.recordFile = cli.Get("record");
    if (cli.Has("record") && o.recordFile.empty()) return "--record takes a FILE";
    o.quitAtEnd = cli.Has("quit-at-end");
    if (!o.replayFile.empty()) {
        if (!o.menu || cli.Has("autoplay") || cli.Has("stress") || cli.Has("seed"))
            return "--replay plays the match it holds: no --level, --endless, --tutorial, --seed, "
                   "--autoplay or --stress beside it";
        o.menu = false;
    }
    if (!o.recordFile.empty() && (o.stress > 0 || !o.replayFile.empty()))
        return "--record keeps a match the player (or --autoplay) plays, not a stress field or a "
               "replay";
    o.match.dataDir = ResolveDataDir(cli);
    o.match.saveDir = cli.saveDir;
    o.keepProgress = !cli.Has("no-save");
    o.debug = cli.Has("debug");
    o.walkFile = cli.Get("walk");
    if (cli.Has("walk") && (o.walkFile.empty() || o.shotDir.empty() || !o.menu))
        return "--walk takes a FILE, with --shot-dir DIR, and starts at the menu";
    if (cli.Has("window")) {
        const std::string size = cli.Get("window");
        const std::size_t x = size.find('x');
        if (x == std::string::npos || !ParseNumber(size.substr(0, x), o.windowWidth) ||
            !ParseNumber(size.substr(x + 1), o.windowHeight) || o.windowWidth < 320 ||
            o.windowHeight < 240 || o.windowWidth > 7680 || o.windowHeight > 4320)
            return "--window takes a size WIDTHxHEIGHT, from 320x240 to 7680x4320";
    }
    if (!o.keepProgress && !o.match.saveDir.empty())
        return "--no-save and --save-dir cannot go together";
    return "";
}

// The game-wide state, sound and vibration, then start-up with the player's save (the tutorial for
// a new player, else the main menu), or the main menu straight away when the run opted out of the
// save. Empty on success, else why the game cannot open.
std::string SetUpMenu(GameSession& session, bool keepProgress) {
    if (std::string why = session.MakeGameWideState(); !why.empty()) return why;
    engine::content::ContentDatabase& db = session.content();
    engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>()->soundTable =
        db.Get<SoundTable>("audio/sounds");
    engine::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
    // A kept save goes through start-up, which loads it and sends a new player to the tutorial;
    // without one there is nobody to teach.
    return keepProgress ? session.StartGame() : session.OpenMainMenu();
}

// The game-wide state, the player's save (unless the run opted out), the level asked for, sound
// and vibration, and the battle scene. Empty on success, else why the match cannot start.
std::string SetUpMatch(GameSession& session, SimOptions& o, bool keepProgress) {
    engine::content::ContentDatabase& db = session.content();
    StageData* campaign = nullptr;
    if (o.mode == SimOptions::Mode::Campaign) {
        campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) return std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
    }
    if (std::string why = session.MakeGameWideState(); !why.empty()) return why;
    if (keepProgress)
        if (std::string why = session.OpenSaves(); !why.empty()) return why;

    MatchChoice choice;
    choice.mode = o.mode == SimOptions::Mode::Endless ? GameMode::Endless : GameMode::Campaign;
    if (o.mode == SimOptions::Mode::Tutorial) choice.scene = STATIC_VALUE::TUTORIAL_SCENE;
    if (campaign) {
        choice.stage = (o.level - 1) / StageData::LEVELS_PER_STAGE;
        choice.level = (o.level - 1) % StageData::LEVELS_PER_STAGE;
        LevelInfo* info = campaign->Find(choice.stage, choice.level);
        if (!info || !info->Level) return "no campaign level " + std::to_string(o.level);
    }
    // After the save, so that the first frame applies the player's sound and vibration switches.
    engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>()->soundTable =
        db.Get<SoundTable>("audio/sounds");
    engine::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
    return session.StartMatch(choice);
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
    // The plain colours of sprites drawn without a picture (data/art/colours.json).
    std::vector<std::string> colourProblems;
    renderer.spriteColors = engine::ReadSpriteColours(art, &colourProblems);
    for (const std::string& p : colourProblems) engine::Log::Warning(p);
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

// The front-end pieces a match in the window is played with.
struct Front {
    engine::SdlWindow& window;
    engine::SdlSceneRenderer& renderer;
    engine::PointerInput& input;
    engine::SdlHaptics& motor;
    UiDump& dump;
    StageLook& stage;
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

// The audio backend plays the content's sound recipes; the haptics device is returned for the
// loop, which drives it every frame.
engine::SdlHaptics& InstallDevices(GameSession& session, const std::string& dataDir) {
    engine::World& world = session.world();
    std::vector<const engine::SoundRecipeBook*> recipes;
    for (const auto* book : session.content().All<engine::SoundRecipeBook>())
        recipes.push_back(book);
    world.System<engine::AudioSystem>().SetBackend(
        engine::SdlAudioBackend::Open(world.clock(), recipes, dataDir));
    auto haptics = std::make_unique<engine::SdlHaptics>();
    engine::SdlHaptics& motor = *haptics;
    world.System<engine::HapticsSystem>().SetDevice(std::move(haptics));
    return motor;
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
    std::vector<WalkScreen> walkScreens;
    if (!options.walkFile.empty()) {
        std::string text, why;
        if (!ReadText(options.walkFile, text, why)) return Usage(why);
        if (std::string problem = ReadScreenWalk(text, walkScreens); !problem.empty())
            return Usage(options.walkFile + ": " + problem);
    }
    std::unique_ptr<engine::SdlWindow> window =
        engine::SdlWindow::Open("Brindle", error, options.windowWidth, options.windowHeight);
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

    // The desktop's rewarded ads are the house ad; it outlives the session that shows it.
    Quarlow::UI::HouseAdProvider houseAds;
    struct Uninstall {
        ~Uninstall() { AdProvider::Install(nullptr); }
    } uninstall;
    AdProvider::Install(&houseAds);
    // A replay plays on the content it was made with, and never touches the player's save.
    std::optional<Replay> replay;
    std::map<std::string, std::string> replayFiles;
    if (!options.replayFile.empty()) {
        std::string text, why;
        if (!ReadText(options.replayFile, text, why)) {
            std::fprintf(stderr, "brindle play: cannot read the replay '%s': %s\n",
                         options.replayFile.c_str(), why.c_str());
            return 1;
        }
        replay = ParseReplay(text, why);
        if (!replay) {
            std::fprintf(stderr, "brindle play: '%s' cannot be played: %s\n",
                         options.replayFile.c_str(), why.c_str());
            return 1;
        }
        if (!ReadContentFiles(options.match.dataDir, replayFiles, why)) {
            std::fprintf(stderr, "brindle play: %s\n", why.c_str());
            return 1;
        }
        if (const std::string hash = ContentHash(replayFiles); hash != replay->contentHash) {
            std::fprintf(stderr,
                         "brindle play: the replay '%s' was recorded with other content (content "
                         "hash %s, this content is %s); it cannot be played back on it\n",
                         options.replayFile.c_str(), replay->contentHash.c_str(), hash.c_str());
            return 1;
        }
        const std::string dataDir = options.match.dataDir;
        ReplayOptions(*replay, options.match);
        options.match.dataDir = dataDir;
        options.match.saveDir.clear();
        options.keepProgress = false;
    }
    GameSession session({options.match.seed, options.match.saveDir});
    if (replay) {
        session.LoadContent(replayFiles);
    } else {
        session.LoadContent(options.match.dataDir);
    }
    if (policy && !policy->KnowsItsSkills(session.content(), &error)) return Usage(error);
    renderer.motion = &session.world().System<engine::MotionHistory>();
    StageLook stage(session.world(), options.match.dataDir, looks);
    renderer.marks = &stage.marks();
    engine::SdlHaptics& motor = InstallDevices(session, options.match.dataDir);
    if (options.debug) DebugTools::SetEnabled(true);
    int drawableWidth = 0, drawableHeight = 0;
    window->DrawableSize(drawableWidth, drawableHeight);
    session.world().System<engine::Screen>().SetSize(drawableWidth, drawableHeight);
    SimResult replayBegun;
    std::optional<SimPolicy> replayPolicy;
    std::string why;
    if (replay) {
        MatchRunner runner(options.match);
        const bool started = runner.Prepare(session, replayBegun, replayPolicy, why, [&session] {
            engine::content::ContentDatabase& db = session.content();
            engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>()->soundTable =
                db.Get<SoundTable>("audio/sounds");
            engine::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
        });
        if (!started && why.empty()) why = "the replay's match did not start";
    } else {
        why = options.menu ? SetUpMenu(session, options.keepProgress)
                           : SetUpMatch(session, options.match, options.keepProgress);
    }
    if (!why.empty()) {
        std::fprintf(stderr, "brindle play: %s\n", why.c_str());
        session.Quit();
        return 1;
    }
    if (!options.menu) dump.Line("level " + std::to_string(options.match.level));
    PlayStress stress;
    if (options.stress > 0)
        if (std::string why = stress.Build(session.content(), options.stress); !why.empty()) {
            std::fprintf(stderr, "brindle play: --stress: %s\n", why.c_str());
            return 1;
        }

    std::optional<ScreenWalk> walk;
    if (!options.walkFile.empty())
        walk.emplace(std::move(walkScreens), options.shotDir,
                     [&dump](const std::string& line) { dump.Line(line); });
    PlayLoop loop(options, session, {*window, renderer, input, motor, dump, stage}, stress, policy,
                  walk ? &*walk : nullptr);
    if (replay) {
        loop.PlayBack(options.match, replayBegun);
    } else if (!options.menu && options.stress == 0) {
        // The match asked for has just started, before the loop could see its scene come.
        loop.WatchStartedMatch();
    }
    int exitCode = loop.Run();
    if (walk && walk->failures() > 0) exitCode = 1;
    session.Quit();
    dump.Line("closed");
    engine::Time::SetTimeScale(1);
    if (options.stats) loop.stats().Print(*window);
    return exitCode;
}

}  // namespace brindle_app
