// `brindle play` in a real window under Xvfb: the game runs, draws and saves as a player's would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include "support/Shell.h"
#include "support/XServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct ProcessRun {
    int status = -1;
    std::string out;
};

using shell::Quote;

// `prefix` goes before the binary (an environment change); stderr joins stdout.
ProcessRun RunBrindle(const std::string& prefix, const std::vector<std::string>& args) {
    std::string cmd = prefix + Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    ProcessRun run;
    const shell::Result ran = shell::Run(cmd);
    run.status = ran.status;
    run.out = ran.out;
    return run;
}

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Bitmap {
    int width = 0, height = 0;
    std::set<std::uint32_t> colours;
};

// An uncompressed 24- or 32-bit BMP, as SDL writes it; width 0 when it is not one.
Bitmap ReadBmp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bitmap bmp;
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
        return v;
    };
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return bmp;
    const std::uint32_t offset = u32(10);
    const int w = static_cast<int>(u32(18));
    const int h = std::abs(static_cast<int>(u32(22)));
    const int bytes = static_cast<unsigned char>(d[28]) / 8;
    if (bytes < 3 || w <= 0) return bmp;
    const std::size_t stride = (static_cast<std::size_t>(w) * bytes + 3) & ~std::size_t(3);
    if (d.size() < offset + stride * h) return bmp;
    bmp.width = w;
    bmp.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = offset + stride * y + static_cast<std::size_t>(x) * bytes;
            bmp.colours.insert(u32(at) & 0xFFFFFFu);
        }
    return bmp;
}

// A child process started straight from its arguments, with DISPLAY set and the others of this
// environment, its output in a file. Stopped (if still running) and reaped when it goes.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::string& display,
          const fs::path& output) {
        std::vector<std::string> env{"DISPLAY=" + display};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("DISPLAY=", 0) != 0) env.emplace_back(*e);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&files, 1, 2);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&files);
    }
    ~Child() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// The prefix that runs the game on `display` with SDL's own choice of video driver.
std::string OnDisplay(const std::string& display) {
    return "env -u SDL_VIDEODRIVER DISPLAY=" + display + " ";
}

int SavedEnergy(const fs::path& saveDir) {
    for (const auto& entry : fs::directory_iterator(saveDir)) {
        if (entry.path().extension() != ".dat") continue;
        const ProcessRun shown = RunBrindle("", {"save", "show", entry.path().string()});
        const auto at = shown.out.find("\"Energy\":");
        if (at != std::string::npos) return std::atoi(shown.out.c_str() + at + 9);
    }
    return -1;
}

// Rewrites the save under `dir` (searched recursively) as a player who has finished the
// tutorial, so that the next start opens the menu. False when there is no save to rewrite.
bool MakeReturningPlayer(const fs::path& dir) {
    fs::path save;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".dat") save = entry.path();
    if (save.empty()) return false;
    std::string record = RunBrindle("", {"save", "show", save.string()}).out;
    const std::regex newGame(R"("IsNewGame":\s*true)");
    if (!std::regex_search(record, newGame)) return false;
    record = std::regex_replace(record, newGame, "\"IsNewGame\": false");
    const fs::path recordFile = dir / "returning.json";
    std::ofstream(recordFile) << record;
    return RunBrindle("", {"save", "write", recordFile.string(), save.string()}).status == 0;
}

// One autoplayed match in a window, shared by the checks of what it left behind.
class WindowSmoke : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() /
                            ("brindle-window-" + std::to_string(::getpid())));
        fs::remove_all(*dir_);
        fs::create_directories(*dir_ / "save");
        if (!OnPath("Xvfb")) return;
        x_ = new XServer();
        if (x_->display().empty()) return;
        play_ = new ProcessRun(
            RunBrindle(OnDisplay(x_->display()),
                       {"--save-dir", (*dir_ / "save").string(), "play", "--level", "1",
                        "--autoplay", "greedy", "--screenshot-at", "5",
                        (*dir_ / "shot.bmp").string(), "--quit-after", "8", "--stats"}));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(*dir_, ec);
        delete dir_;
        delete play_;
        play_ = nullptr;
        delete x_;
        x_ = nullptr;
    }
    void SetUp() override {
        if (!x_) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(x_->display().empty()) << "the X server did not start";
        ASSERT_EQ(play_->status, 0) << play_->out;
    }

    static fs::path* dir_;
    static XServer* x_;
    static ProcessRun* play_;
};

fs::path* WindowSmoke::dir_ = nullptr;
XServer* WindowSmoke::x_ = nullptr;
ProcessRun* WindowSmoke::play_ = nullptr;

TEST_F(WindowSmoke, ScreenshotShowsADrawnMatch) {
    const Bitmap shot = ReadBmp(*dir_ / "shot.bmp");
    ASSERT_GT(shot.width, 0) << "no readable screenshot";
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 720);
    // Sky, ground, tower, monsters, HUD bars and text.
    EXPECT_GT(shot.colours.size(), 8u);
    EXPECT_NE(play_->out.find("95th percentile"), std::string::npos) << play_->out;
}

TEST_F(WindowSmoke, ClosingTheWindowSavesLikeSim) {
    const fs::path simSave = *dir_ / "sim-save";
    fs::create_directories(simSave);
    ASSERT_EQ(RunBrindle("", {"--save-dir", simSave.string(), "sim", "--level", "1", "--seed", "1",
                              "--max-seconds", "1"})
                  .status,
              0);
    // Both spent one match's energy, and both wrote it when the game closed.
    const int simEnergy = SavedEnergy(simSave);
    ASSERT_GE(simEnergy, 0);
    EXPECT_EQ(SavedEnergy(*dir_ / "save"), simEnergy);
}

TEST_F(WindowSmoke, WithNoLevelGivenOpensTheMainMenuWithTheSavedProgress) {
    // The player's save says the furthest level reached is stage 1, level index 3: level 4.
    fs::path save;
    for (const auto& entry : fs::directory_iterator(*dir_ / "save"))
        if (entry.path().extension() == ".dat") save = entry.path();
    ASSERT_FALSE(save.empty());
    std::string record = RunBrindle("", {"save", "show", save.string()}).out;
    const std::regex level(R"("PlayerLevel":\s*\d+)");
    ASSERT_TRUE(std::regex_search(record, level)) << record;
    record = std::regex_replace(record, level, "\"PlayerLevel\": 3");
    const fs::path recordFile = *dir_ / "record.json";
    std::ofstream(recordFile) << record;
    ASSERT_EQ(RunBrindle("", {"save", "write", recordFile.string(), save.string()}).status, 0);

    // A match played by its level leaves a new player: the first start teaches them.
    const ProcessRun first = RunBrindle(
        OnDisplay(x_->display()),
        {"--save-dir", (*dir_ / "save").string(), "play", "--quit-after", "1", "--dump", "-"});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_NE(first.out.find(" scene TutorialGameplay\n"), std::string::npos) << first.out;
    ASSERT_TRUE(MakeReturningPlayer(*dir_ / "save"));

    const ProcessRun play = RunBrindle(
        OnDisplay(x_->display()),
        {"--save-dir", (*dir_ / "save").string(), "play", "--quit-after", "1", "--dump", "-"});
    ASSERT_EQ(play.status, 0) << play.out;
    // The game, not a match: the menu, with the energy the first run's match took.
    EXPECT_NE(play.out.find(" scene MainMenu\n"), std::string::npos) << play.out;
    EXPECT_FALSE(std::regex_search(play.out, std::regex(R"((^|\n)\d+\.\d+ level \d)"))) << play.out;
    EXPECT_NE(play.out.find("text Energy/Text: " + std::to_string(SavedEnergy(*dir_ / "save"))),
              std::string::npos)
        << play.out;
}

TEST(WindowSmokeNoDisplay, SaysSoInOneLineAndFails) {
    // A save directory of its own, should the game ever get as far as its save.
    const fs::path saves =
        fs::temp_directory_path() / ("brindle-no-display-" + std::to_string(::getpid()));
    const ProcessRun run = RunBrindle(
        "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "
        "BRINDLE_SAVE_DIR=" +
            Quote(saves.string()) + " ",
        {"play", "--quit-after", "1"});
    std::error_code ec;
    fs::remove_all(saves, ec);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("brindle play: ", 0), 0u) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
}

// Without --save-dir the window keeps its progress in the persistent data directory; only
// --no-save plays without a save. The run's home, XDG and save directories are all temporary.
struct SaveDirCase {
    std::string name;
    std::vector<std::string> flags;
    bool saves;
};

void PrintTo(const SaveDirCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowSaveDir : public ::testing::TestWithParam<SaveDirCase> {};

TEST_P(WindowSaveDir, KeepsProgressUnlessOptedOut) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not report a display";
    const SaveDirCase& c = GetParam();
    const fs::path dir =
        fs::temp_directory_path() / ("brindle-window-" + c.name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const std::string prefix = OnDisplay(server.display()) +
                               "HOME=" + Quote((dir / "home").string()) +
                               " XDG_DATA_HOME=" + Quote((dir / "xdg").string()) +
                               " BRINDLE_SAVE_DIR=" + Quote((dir / "saves").string()) + " ";
    std::vector<std::string> args = {"play", "--level", "1", "--quit-after", "1"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const ProcessRun play = RunBrindle(prefix, args);
    ASSERT_EQ(play.status, 0) << play.out;

    if (c.saves) {
        ASSERT_TRUE(fs::is_directory(dir / "saves")) << play.out;
        EXPECT_GE(SavedEnergy(dir / "saves"), 0) << "no readable save in " << dir / "saves";
    } else {
        std::vector<std::string> written;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() &&
                entry.path().string().find("/home/") == std::string::npos)
                written.push_back(entry.path().string());
        EXPECT_TRUE(written.empty()) << written.front();
    }
    EXPECT_FALSE(fs::exists(dir / "xdg")) << "the XDG directory is not the save's when "
                                             "BRINDLE_SAVE_DIR is set";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

INSTANTIATE_TEST_SUITE_P(Play, WindowSaveDir,
                         ::testing::Values(SaveDirCase{"Default", {}, true},
                                           SaveDirCase{"NoSave", {"--no-save"}, false}),
                         [](const ::testing::TestParamInfo<SaveDirCase>& info) {
                             return info.param.name;
                         });

TEST(WindowNoSaveWithSaveDir, IsAUsageError) {
    const ProcessRun run = RunBrindle("", {"--save-dir", "/nonexistent", "play", "--no-save"});
    EXPECT_EQ(run.status, 2) << run.out;
    EXPECT_NE(run.out.find("--no-save"), std::string::npos) << run.out;
}

// A player at the window: a private X server, the game on it, and xdotool sending real pointer
// and key events to it. The game's --dump tells where its buttons are and what it drew.
class WindowInput : public ::testing::Test {
protected:
    // Each test's own folder: the tests of the suite run side by side.
    virtual std::string ArtefactFolder() const { return "window-artefacts"; }
    virtual std::vector<std::string> PlayArgs() const {
        return {"--level", "1", "--seed", "7", "--quit-after", "120", "--stats"};
    }
    // The game starts for a player past the tutorial.
    virtual bool ReturningPlayer() const { return false; }
    void SetUp() override {
        if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
        // The pictures stay in the build tree for a look after the run.
        art_ = fs::path(BRINDLE_BINARY).parent_path() / ArtefactFolder();
        fs::remove_all(art_);
        fs::create_directories(art_ / "save");
        x_ = std::make_unique<XServer>();
        display_ = x_->display();
        ASSERT_FALSE(display_.empty()) << "the X server did not start";
        if (ReturningPlayer()) {
            // A first start makes the save; the player then counts as one who was taught.
            const ProcessRun first =
                RunBrindle(OnDisplay(display_),
                           {"--save-dir", (art_ / "save").string(), "play", "--quit-after", "1"});
            ASSERT_EQ(first.status, 0) << first.out;
            ASSERT_TRUE(MakeReturningPlayer(art_ / "save"));
        }
        std::vector<std::string> args{BRINDLE_BINARY,           "--data",
                                      BRINDLE_DATA_DIR,         "--save-dir",
                                      (art_ / "save").string(), "play"};
        for (const std::string& a : PlayArgs()) args.push_back(a);
        for (const std::string& a :
             {std::string("--dump"), Dump().string(), std::string("--shot-dir"), art_.string(),
              std::string("--shot-every"), std::string("2")})
            args.push_back(a);
        game_ = std::make_unique<Child>(args, display_, art_ / "out.txt");
        ASSERT_TRUE(game_->started()) << "the game did not start";
    }
    void TearDown() override {
        game_.reset();
        x_.reset();
    }
    fs::path Dump() const { return art_ / "dump.txt"; }
    int Xdo(const std::string& args) const {
        return std::system(
            ("DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1").c_str());
    }
    std::string DumpText() const {
        std::ifstream in(Dump());
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Waits (real time) for a dump line that matches; returns its match, empty on time-out.
    // `[\s\S]*` in a pattern means "then, anywhere later": the parts around it are searched one
    // after the other. One regex spanning the whole dump recurses once per character in the
    // standard library and overflows the stack of a sanitizer build.
    std::smatch WaitFor(const std::string& pattern, double seconds) {
        static const std::string ANYTHING = R"([\s\S]*)";
        std::vector<std::regex> parts;
        for (std::size_t from = 0;;) {
            const std::size_t at = pattern.find(ANYTHING, from);
            const std::string part = pattern.substr(from, at - from);
            if (!part.empty()) parts.emplace_back(part);
            if (at == std::string::npos) break;
            from = at + ANYTHING.size();
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            text_ = DumpText();
            std::smatch m;
            auto from = text_.cbegin();
            bool all = true;
            for (const std::regex& re : parts) {
                if (!std::regex_search(from, text_.cend(), m, re)) {
                    all = false;
                    break;
                }
                from = m[0].second;
            }
            if (all && !parts.empty()) return m;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    // One xdotool call: the X server moves the pointer before it presses the button.
    void Click(const std::smatch& at) {
        Xdo("mousemove " + at[1].str() + " " + at[2].str() + " click 1");
    }

    std::unique_ptr<XServer> x_;
    std::unique_ptr<Child> game_;
    fs::path art_;
    std::string display_;
    std::string text_;
};

TEST_F(WindowInput, ClicksAndKeysPlayTheMatch) {
    std::smatch speed = WaitFor(R"(buttons .*SpeedButton@(\d+),(\d+))", 20);
    ASSERT_FALSE(speed.empty()) << DumpText();
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text \S*/SpeedText: 1x)"))) << text_;
    Click(speed);
    EXPECT_FALSE(WaitFor(R"(pressed SpeedButton \(click\))", 5).empty()) << text_;
    EXPECT_FALSE(WaitFor(R"(text \S*/SpeedText: 2x)", 5).empty()) << text_;

    Xdo("key q");
    EXPECT_FALSE(WaitFor(R"(pressed ActiveSkillButton \(key Q\))", 5).empty()) << text_;

    // The first level-up opens the wave-clear choice; its first button takes a click.
    std::smatch choice = WaitFor(R"(buttons .*SkillButton1@(\d+),(\d+))", 75);
    ASSERT_FALSE(choice.empty()) << text_;
    Click(choice);
    EXPECT_FALSE(WaitFor(R"(pressed SkillButton1 \(click\))", 5).empty()) << text_;
    // The popup closed: the speed button is reachable again and the fight goes on.
    EXPECT_FALSE(
        WaitFor(R"(pressed SkillButton1 \(click\)[\s\S]*buttons .*SpeedButton@)", 5).empty())
        << text_;
    // Pictures of the fight after the choice, then Ctrl+Q closes the game the way the window's
    // close button does.
    EXPECT_FALSE(WaitFor(R"(pressed SkillButton1 \(click\)[\s\S]*screenshot shot-\d+\.bmp[\s\S]*)"
                         R"(screenshot shot-\d+\.bmp)",
                         20)
                     .empty())
        << text_;
    Xdo("key ctrl+q");
    ASSERT_FALSE(WaitFor(R"(closed)", 20).empty()) << text_;
    EXPECT_GE(SavedEnergy(art_ / "save"), 0) << "closing did not write the save";

    // The HUD texts it drew: the wave counter, the tower's health, the gold the kills brought and
    // the tower's new level.
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text \S*/WaveText: \d+/\d+)"))) << text_;
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text TowerHealth/\S+: \d+/\d+)"))) << text_;
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text \S*/GoldText: [1-9])"))) << text_;
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text TowerExp/Level: 2)"))) << text_;

    // The pictures are drawn and change as the fight goes on.
    std::vector<Bitmap> shots;
    for (int i = 0; i < 40; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "shot-%03d.bmp", i);
        if (!fs::exists(art_ / name)) break;
        shots.push_back(ReadBmp(art_ / name));
    }
    ASSERT_GE(shots.size(), 4u) << text_;
    int changes = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].width, 1280);
        EXPECT_GT(shots[i].colours.size(), 8u) << "shot " << i << " is nearly blank";
        if (i > 0 && shots[i].colours != shots[i - 1].colours) ++changes;
    }
    EXPECT_GE(changes, static_cast<int>(shots.size()) / 2);
}

// The game as a player starts it: the menu, a level chosen with the keys and the mouse, the match
// (played fast, level-ups by a policy), victory, the menu again with what the match brought.
class WindowGame : public WindowInput {
protected:
    std::string ArtefactFolder() const override { return "window-artefacts-game"; }
    std::vector<std::string> PlayArgs() const override {
        return {"--seed", "7", "--fast", "8", "--autoplay", "greedy", "--quit-after", "400"};
    }
    bool ReturningPlayer() const override { return true; }
    // The last `buttons` line from `from` on, when it offers `button`: its point.
    std::smatch Offered(const std::string& button, std::size_t from, double seconds) {
        const std::regex line(R"(\d+\.\d+ buttons ([^\n]*))");
        const std::regex at(button + R"(@(\d+),(\d+))");
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            text_ = DumpText();
            const std::string tail = text_.substr(std::min(from, text_.size()));
            std::string last;
            for (std::sregex_iterator it(tail.begin(), tail.end(), line), stop; it != stop; ++it)
                last = (*it)[1].str();
            lastButtons_ = last;
            std::smatch m;
            if (std::regex_search(lastButtons_, m, at)) return m;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    std::string lastButtons_;
};

TEST_F(WindowGame, MenuToALevelToVictoryAndBackToTheMenu) {
    // Start: the menu, with the currencies of a player fresh from the tutorial and the campaign's
    // play button.
    ASSERT_FALSE(WaitFor(R"(scene MainMenu[\s\S]*buttons .*PlayButton@)", 60).empty()) << text_;
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text Gold/Text: 0\n)"))) << text_;
    EXPECT_FALSE(std::regex_search(text_, std::regex(R"((^|\n)\d+\.\d+ level \d)")))
        << "a match started by itself";

    // Keys: the first arrow shows the focus, the next moves it to the play button, Enter presses.
    Xdo("key Down");
    ASSERT_FALSE(WaitFor(R"(focus Campaign)", 15).empty()) << text_;
    Xdo("key Down");
    ASSERT_FALSE(WaitFor(R"(focus PlayButton)", 15).empty()) << text_;
    Xdo("key Return");
    std::smatch opened = WaitFor(R"(pressed PlayButton \(key Return\))", 15);
    ASSERT_FALSE(opened.empty()) << text_;
    const std::size_t popupAt = static_cast<std::size_t>(opened.position(0));
    // The level popup takes the focus onto its first level; its play button takes a click.
    ASSERT_FALSE(WaitFor(R"(pressed PlayButton \(key Return\)\n[\s\S]*focus Level1)", 15).empty())
        << text_;
    EXPECT_TRUE(std::regex_search(text_, std::regex(R"(text StageText/Text: Stage 1: |Stage 1)")))
        << text_;
    std::smatch play = Offered("PlayButton", popupAt, 5);
    ASSERT_FALSE(play.empty()) << text_;
    ASSERT_NE(lastButtons_.find("Level1@"), std::string::npos) << lastButtons_;
    Click(play);
    ASSERT_FALSE(WaitFor(R"(pressed PlayButton \(click\)\n[\s\S]*scene Gameplay)", 30).empty())
        << text_;

    // The match to its victory popup.
    std::smatch won = WaitFor(R"(text Body/Title: Victory)", 300);
    ASSERT_FALSE(won.empty()) << text_;
    const std::size_t wonAt = static_cast<std::size_t>(won.position(0));
    // The notice of new skills lies over the result and hides its buttons: Escape closes it.
    std::smatch shown = Offered("(?:MainMenuButton|CloseNewSkillButton)", wonAt, 10);
    ASSERT_FALSE(shown.empty()) << text_;
    if (lastButtons_.find("CloseNewSkillButton@") != std::string::npos) {
        Xdo("key Escape");
        ASSERT_FALSE(WaitFor(R"(pressed CloseNewSkillButton \(key Escape\))", 15).empty()) << text_;
    }
    std::smatch menu = Offered("MainMenuButton", wonAt, 10);
    // The notice may take a frame to go: wait until the buttons drawn no longer hold it.
    for (int i = 0; i < 50 && lastButtons_.find("CloseNewSkillButton@") != std::string::npos; ++i)
        menu = Offered("MainMenuButton", wonAt, 1);
    ASSERT_FALSE(menu.empty()) << text_;
    ASSERT_EQ(lastButtons_.find("CloseNewSkillButton@"), std::string::npos) << text_;
    Click(menu);
    ASSERT_FALSE(WaitFor(R"(pressed MainMenuButton \(click\)\n[\s\S]*scene MainMenu)", 30).empty())
        << text_;

    // Back in the menu: the match's gold, and level 2 open in the level popup.
    ASSERT_FALSE(WaitFor(R"(scene MainMenu\n[\s\S]*text Gold/Text: [1-9]\d*\n)", 15).empty())
        << text_;
    const std::size_t backAt = text_.rfind("scene MainMenu");
    Xdo("key Down");
    Xdo("key Down");
    ASSERT_FALSE(WaitFor(R"(scene MainMenu\n[\s\S]*focus PlayButton)", 15).empty()) << text_;
    Xdo("key Return");
    ASSERT_FALSE(Offered("Level1", backAt, 5).empty()) << text_;
    EXPECT_TRUE(std::regex_search(text_.substr(backAt), std::regex(R"(text Level2/Number: 2\n)")))
        << text_.substr(backAt);
    // Escape closes the popup; the menu's own buttons are offered again.
    Xdo("key Escape");
    ASSERT_FALSE(WaitFor(R"(scene MainMenu\n[\s\S]*pressed Close \(key Escape\))", 15).empty())
        << text_;
    Xdo("key ctrl+q");
    ASSERT_FALSE(WaitFor(R"(closed)", 60).empty()) << text_;
    EXPECT_GE(SavedEnergy(art_ / "save"), 0) << "closing did not write the save";
}

// A player who quits and starts again: two runs against the same data directory, the persistent
// one (no --save-dir, no BRINDLE_SAVE_DIR: the XDG data directory, here a temporary one).
TEST(WindowTwice, TheSecondRunFindsTheFirstRunsGoldAndStars) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not report a display";
    const fs::path dir =
        fs::temp_directory_path() / ("brindle-window-twice-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "home");
    const std::string prefix =
        "env -u SDL_VIDEODRIVER -u BRINDLE_SAVE_DIR DISPLAY=" + server.display() +
        " HOME=" + Quote((dir / "home").string()) +
        " XDG_DATA_HOME=" + Quote((dir / "xdg").string()) + " ";

    // First run: level 1 won, then the window closes (Ctrl+Q) once the victory shows.
    const fs::path dump = dir / "first.txt";
    std::string cmd = prefix + Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR) +
                      " play --level 1 --seed 7 --fast 8 --autoplay greedy --quit-after 120 "
                      "--dump " +
                      Quote(dump.string()) + " >" + Quote((dir / "first-out.txt").string()) +
                      " 2>&1 & echo $!";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%d", &pid), 1);
    pclose(pipe);
    std::string first;
    for (int i = 0; i < 1000 && first.find("text Body/Title: Victory") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(dump);
        first.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(first.find("text Body/Title: Victory"), std::string::npos) << first;
    std::system(("DISPLAY=" + server.display() + " xdotool key ctrl+q >/dev/null 2>&1").c_str());
    // The game is the shell's child, not ours: its last dump line says it saved and closed.
    for (int i = 0; i < 200 && first.find("closed") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::ifstream in(dump);
        first.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(first.find("closed"), std::string::npos) << first;
    for (int i = 0; i < 50 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The save is in the XDG data directory, level 1 cleared with its stars.
    fs::path save;
    if (fs::is_directory(dir / "xdg"))
        for (const auto& entry : fs::recursive_directory_iterator(dir / "xdg"))
            if (entry.path().extension() == ".dat") save = entry.path();
    ASSERT_FALSE(save.empty()) << "no save under " << dir / "xdg";
    const std::string record = RunBrindle("", {"save", "show", save.string()}).out;
    EXPECT_TRUE(std::regex_search(record, std::regex(R"("IsCleared":\s*true)"))) << record;
    std::smatch gold;
    ASSERT_TRUE(std::regex_search(record, gold, std::regex(R"("Gold":\s*(\d+))"))) << record;
    const std::string lastGold = gold[1].str();
    EXPECT_NE(lastGold, "0") << "the won match brought no gold";

    // Second run, the tutorial done: the menu shows the gold the first run's match brought.
    ASSERT_TRUE(MakeReturningPlayer(dir / "xdg"));
    const ProcessRun second = RunBrindle(prefix, {"play", "--quit-after", "2", "--dump", "-"});
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_NE(second.out.find(" scene MainMenu\n"), std::string::npos) << second.out;
    EXPECT_NE(second.out.find("text Gold/Text: " + lastGold + "\n"), std::string::npos)
        << "first run's gold " << lastGold << "\n"
        << second.out;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

namespace {

// The standard output alone (the result lines), the errors apart.
ProcessRun RunBrindleOut(const std::string& prefix, const std::vector<std::string>& args) {
    std::string cmd = prefix + Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>/dev/null";
    const shell::Result ran = shell::Run(cmd);
    return {ran.status, ran.out};
}

}  // namespace

// A match in the window is kept as a replay the sim plays to the same result, and the window
// plays a sim's replay (a profile, through the menu, at x2) as the sim does.
TEST(WindowReplay, TheWindowAndTheSimPlayEachOthersReplaysAlike) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not report a display";
    const fs::path dir =
        fs::temp_directory_path() / ("brindle-window-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string window = OnDisplay(server.display()) + "SDL_AUDIODRIVER=dummy ";

    const std::string played = (dir / "played.replay").string();
    const ProcessRun inWindow = RunBrindleOut(
        window, {"play", "--no-save", "--level", "2", "--seed", "5", "--autoplay", "greedy",
                 "--fast", "16", "--record", played, "--quit-at-end", "--quit-after", "90"});
    ASSERT_EQ(inWindow.status, 0) << inWindow.out;
    ASSERT_NE(inWindow.out.find("result: "), std::string::npos) << inWindow.out;
    const ProcessRun bySim = RunBrindleOut("", {"sim", "--replay", played});
    EXPECT_EQ(bySim.status, 0);
    EXPECT_EQ(bySim.out, inWindow.out);

    const std::string recorded = (dir / "sim.replay").string();
    const ProcessRun sim =
        RunBrindleOut("", {"sim", "--level", "4", "--seed", "9", "--policy", "greedy", "--profile",
                           "stage1_greedy", "--speed", "2", "--record", recorded});
    ASSERT_EQ(sim.status, 0);
    const ProcessRun shown = RunBrindleOut(window, {"play", "--replay", recorded, "--fast", "16",
                                                    "--quit-at-end", "--quit-after", "90"});
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, sim.out);

    std::error_code ec;
    fs::remove_all(dir, ec);
}
