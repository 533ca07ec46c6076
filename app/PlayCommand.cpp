/*
 * Turns a play command line into a running windowed game. RunPlayCommand has ParseOptions fill the
 * options, checks the policy, walk and replay files, builds the window, renderer and session,
 * starts the menu, a match or a replay, and hands all of it to PlayInWindow. The content has to be
 * loaded before the policy's skills are checked and the sound recipes collected, and the devices
 * go in before a scene starts. A wrong command line gives exit code 2, a game that cannot open
 * gives 1.
 */
#include "app/PlayCommand.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/GameSession.h"
#include "app/MatchRunner.h"
#include "app/PlayLoop.h"
#include "app/PlayStress.h"
#include "app/Replay.h"
#include "app/ScreenWalk.h"
#include "app/SimPolicy.h"
#include "app/StageLook.h"
#include "app/TextFile.h"
#include "app/UiDump.h"
#include "core/GameData.h"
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
#include "engine/input/PointerInput.h"
#include "engine/render/LookTable.h"
#include "engine/render/MotionHistory.h"
#include "engine/render/SpriteColours.h"
#include "services/AdProvider.h"
#include "services/AudioManager.h"
#include "services/VibrationManager.h"
#include "ui/GameDebuger.h"
#include "ui/HouseAd.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* CAMPAIGN_ID = "stages/campaign";

// Succeeds only when the whole text is one number: from_chars stops at the first character it
// cannot use, so "12x" leaves the end short and is refused. In that case out already holds 12, so
// a caller must not use it after a false.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars reads "inf" and "nan" as valid floating-point numbers, and a NaN would slip
    // through range checks such as at < 0, because comparisons with it are false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(out)) return false;
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Hands back the exit code, so that a caller can report and leave in one return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "brindle play: %s (see brindle play --help)\n", problem.c_str());
    return 2;
}

// Empty on success, else what is wrong with the command line.
std::string ParseOptions(const Cli& cli, PlayOptions& o) {
    // The first mode found wins, in the order endless, tutorial, level: with --endless --level 5
    // the level is not even parsed. With none of them the run opens at the menu, and the --replay
    // and --walk checks further down rely on this flag.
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
    // The loop plays this many game frames for each step that is due, and runs at most 6 steps per
    // drawn frame, so 16 already allows 96 game frames between two pictures.
    if (cli.Has("fast") && (!ParseNumber(cli.Get("fast"), o.fast) || o.fast < 1 || o.fast > 16))
        return "--fast takes a number of game frames per drawn frame from 1 to 16";
    // The clock's seed goes in first, so that runs differ unless --seed then overwrites it.
    o.match.seed = static_cast<std::uint64_t>(Clock::now().time_since_epoch().count());
    if (cli.Has("seed") && !ParseNumber(cli.Get("seed"), o.match.seed))
        return "--seed takes a whole number, not '" + cli.Get("seed") + "'";
    if (cli.Has("autoplay")) {
        o.autoplay = true;
        o.match.policy = cli.Get("autoplay");
    }
    if (cli.Has("screenshot-at")) {
        // Parsed into a local first, because the option itself is optional: the loop takes an
        // unset value as no screenshot wanted. Zero is allowed and means the first drawn frame.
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
    // Zero is refused because a stress of 0 is how the rest of the program knows that no stress
    // field was asked for.
    if (cli.Has("stress") &&
        (!ParseNumber(cli.Get("stress"), o.stress) || o.stress < 1 || o.stress > 5000))
        return "--stress takes a number of monsters from 1 to 5000";
    o.dumpFile = cli.Get("dump");
    if (cli.Has("dump") && o.dumpFile.empty()) return "--dump takes a FILE (or - for the output)";
    o.shotDir = cli.Get("shot-dir");
    // Needs shotDir, which is read just above. A value of 2.5 puts the series at game seconds 0,
    // 2.5 and 5; --shot-dir without it is fine and serves the F12 pictures.
    if (cli.Has("shot-every") &&
        (!ParseNumber(cli.Get("shot-every"), o.shotEvery) || o.shotEvery <= 0 || o.shotDir.empty()))
        return "--shot-every takes a positive number of seconds, with --shot-dir DIR";
    o.replayFile = cli.Get("replay");
    if (cli.Has("replay") && o.replayFile.empty()) return "--replay takes a FILE";
    o.recordFile = cli.Get("record");
    if (cli.Has("record") && o.recordFile.empty()) return "--record takes a FILE";
    o.quitAtEnd = cli.Has("quit-at-end");
    if (!o.replayFile.empty()) {
        // The menu flag is still set only when no mode option was given, so testing it covers
        // --level, --endless and --tutorial at once. Clearing it afterwards marks the run as a
        // match, which also makes the --walk check below refuse a replay.
        if (!o.menu || cli.Has("autoplay") || cli.Has("stress") || cli.Has("seed"))
            return "--replay plays the match it holds: no --level, --endless, --tutorial, --seed, "
                   "--autoplay or --stress beside it";
        o.menu = false;
    }
    // Under stress the loop does not watch a match, so there would be no ended match to write.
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
        // "1280x720" splits at the first x into 1280 and 720. A second x, as in "1280x720x2",
        // stays in the height text and makes ParseNumber refuse it.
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
    // Looked up before any state is made, so that missing content fails early. From here on a
    // non-null campaign also means that the mode is Campaign.
    if (o.mode == SimOptions::Mode::Campaign) {
        campaign = db.Get<StageData>(CAMPAIGN_ID);
        if (!campaign) return std::string("the content has no campaign (") + CAMPAIGN_ID + ")";
    }
    if (std::string why = session.MakeGameWideState(); !why.empty()) return why;
    if (keepProgress)
        if (std::string why = session.OpenSaves(); !why.empty()) return why;

    MatchChoice choice;
    // The tutorial has no mode of its own here: it runs as Campaign with its scene named
    // explicitly, and its stage and level are left as MatchChoice sets them.
    choice.mode = o.mode == SimOptions::Mode::Endless ? GameMode::Endless : GameMode::Campaign;
    if (o.mode == SimOptions::Mode::Tutorial) choice.scene = STATIC_VALUE::TUTORIAL_SCENE;
    if (campaign) {
        // The command line counts levels from 1, the campaign counts stages and levels from 0. If
        // a stage held 10 levels, level 23 would become 22, then stage 2 and level 2. PlayLoop's
        // BeginWatch does the reverse sum, so the two must change together.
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

// Nothing that goes wrong here stops the game: missing or faulty art is logged and the run goes
// on. The renderer keeps only a pointer to looks, so the table must stay alive for as long as
// frames are drawn.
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

// The audio backend plays the content's sound recipes; the haptics device is returned for the
// loop, which drives it every frame.
engine::SdlHaptics& InstallDevices(GameSession& session, const std::string& dataDir) {
    engine::World& world = session.world();
    // These pointers lead to objects of the content database, so the content must be loaded before
    // this runs; otherwise the list is empty.
    std::vector<const engine::SoundRecipeBook*> recipes;
    for (const auto* book : session.content().All<engine::SoundRecipeBook>())
        recipes.push_back(book);
    world.System<engine::AudioSystem>().SetBackend(
        engine::SdlAudioBackend::Open(world.clock(), recipes, dataDir));
    auto haptics = std::make_unique<engine::SdlHaptics>();
    // Taken before the move: ownership passes to the haptics system but the device stays at the
    // same address, so the reference holds for as long as the system keeps that device.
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
        // The error_code overload reports a file system error instead of throwing it, and a
        // directory that already exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(options.shotDir, ec);
    }

    std::string error;
    std::vector<WalkScreen> walkScreens;
    if (!options.walkFile.empty()) {
        // Read and parsed before the window opens, so that a bad walk file ends the run as a usage
        // error without a window appearing.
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
    // Both draw through the window's SDL renderer; being declared after the window, they are
    // destroyed before it.
    engine::SdlText text(window->renderer());
    engine::SdlSceneRenderer renderer(window->renderer(), &text);
    engine::LookTable looks;
    SetUpLooks(renderer, looks, options.match.dataDir);
    engine::PointerInput input;
    UiDump dump(options.dumpFile);

    // The desktop's rewarded ads are the house ad; it outlives the session that shows it.
    Quarlow::UI::HouseAdProvider houseAds;
    // Locals are destroyed in reverse order: first the session, then this guard, which takes the
    // provider out, and last houseAds. That holds for each return below, so AdProvider is not left
    // pointing at a dead object.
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
        // The files are kept in memory, and the session later loads this same map, so the content
        // that is played is exactly the content that was hashed.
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
        // ReplayOptions rewrites options.match from the recording; the data folder is put back so
        // that looks, stage and sound come from this machine's copy. It has to happen before the
        // session is made, which takes its seed from options.match.
        const std::string dataDir = options.match.dataDir;
        ReplayOptions(*replay, options.match);
        options.match.dataDir = dataDir;
        // Also drops a folder given with --save-dir, which ParseOptions accepts beside --replay.
        options.match.saveDir.clear();
        options.keepProgress = false;
    }
    GameSession session({options.match.seed, options.match.saveDir});
    if (replay) {
        session.LoadContent(replayFiles);
    } else {
        session.LoadContent(options.match.dataDir);
    }
    // Can only be asked once the content is loaded, which is why this part of the policy check
    // comes after the window has opened.
    if (policy && !policy->KnowsItsSkills(session.content(), &error)) return Usage(error);
    // This and marks point into the session and the stage, which are destroyed before the
    // renderer, so nothing may be drawn once PlayInWindow has returned.
    renderer.motion = &session.world().System<engine::MotionHistory>();
    StageLook stage(session.world(), options.match.dataDir, looks);
    renderer.marks = &stage.marks();
    engine::SdlHaptics& motor = InstallDevices(session, options.match.dataDir);
    if (options.debug) DebugTools::SetEnabled(true);
    int drawableWidth = 0, drawableHeight = 0;
    // Set before the start-up below, so that whatever reads the screen size there gets the real
    // one; the drawable size can differ from the requested window size on a high-density display.
    // The loop refreshes it every frame.
    window->DrawableSize(drawableWidth, drawableHeight);
    session.world().System<engine::Screen>().SetSize(drawableWidth, drawableHeight);
    SimResult replayBegun;
    std::optional<SimPolicy> replayPolicy;
    std::string why;
    if (replay) {
        MatchRunner runner(options.match);
        // For a replay the runner does the start-up that SetUpMatch does otherwise, so the sound
        // and vibration managers are handed to it as a callback. replayBegun receives the result
        // so far, which the loop carries on from.
        const bool started = runner.Prepare(session, replayBegun, replayPolicy, why, [&session] {
            engine::content::ContentDatabase& db = session.content();
            engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>()->soundTable =
                db.Get<SoundTable>("audio/sounds");
            engine::GameObject::Create("VibrationManager")->AddComponent<VibrationManager>();
        });
        // An empty reason means success below, so a failed start without one would otherwise open
        // the loop with no match.
        if (!started && why.empty()) why = "the replay's match did not start";
    } else {
        why = options.menu ? SetUpMenu(session, options.keepProgress)
                           : SetUpMatch(session, options.match, options.keepProgress);
    }
    if (!why.empty()) {
        std::fprintf(stderr, "brindle play: %s\n", why.c_str());
        // PlayInWindow quits the session at the end of a run; this path does not get that far.
        session.Quit();
        return 1;
    }
    if (!options.menu) dump.Line("level " + std::to_string(options.match.level));
    // Made for every run because the loop takes it by reference; the loop touches it only when
    // options.stress is above 0.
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
    // The null pointers choose the loop's behaviour: a replayBegun makes it play the recording
    // back, while without one a match that skipped the menu is watched from its start, unless it
    // is a stress field. A walk with failures turns the exit code into 1.
    return PlayInWindow(options, session, {*window, renderer, input, motor, dump, stage}, stress,
                        policy, walk ? &*walk : nullptr, replay ? &replayBegun : nullptr);
}

}  // namespace brindle_app
