// `brindle play` in a real window under Xvfb: the game runs, draws and saves as a player's would.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A status of -1 stands for a run that could not be started or did not exit normally, so tests
// that expect 0 or 1 fail on it.
struct ProcessRun {
    int status = -1;
    std::string out;
};

// Single quotes stop the shell from expanding anything in the text. A quote inside closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// `prefix` goes before the binary (an environment change, xvfb-run); stderr joins stdout.
ProcessRun RunBrindle(const std::string& prefix, const std::vector<std::string>& args) {
    // The prefix goes in unquoted because the shell must split it into words, so a caller quotes
    // its own arguments and ends it with a space.
    std::string cmd = prefix + Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR);
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " 2>&1";
    ProcessRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> buf;
    std::size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0) run.out.append(buf.data(), n);
    const int raw = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit, hence the test of WIFEXITED first.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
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
    // Reads four bytes as a little-endian number, highest byte first: 00 05 00 00 gives 0x500,
    // which is 1280. The cast keeps bytes above 127 from turning negative.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[at + i]);
        return v;
    };
    // The two headers take 14 + 40 bytes, so from here on the fixed offsets below lie inside the
    // data.
    if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') return bmp;
    const std::uint32_t offset = u32(10);
    const int w = static_cast<int>(u32(18));
    // A negative height marks rows stored top-down. Row order does not matter here, since only the
    // set of colours is kept.
    const int h = std::abs(static_cast<int>(u32(22)));
    const int bytes = static_cast<unsigned char>(d[28]) / 8;
    if (bytes < 3 || w <= 0) return bmp;
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 3 bytes make 15, and (15 + 3) &
    // ~3 gives 16.
    const std::size_t stride = (static_cast<std::size_t>(w) * bytes + 3) & ~std::size_t(3);
    if (d.size() < offset + stride * h) return bmp;
    bmp.width = w;
    bmp.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = offset + stride * y + static_cast<std::size_t>(x) * bytes;
            // The mask drops the fourth byte, which is alpha, padding or part of the next pixel.
            // At the very end of a 24-bit file it can be d[d.size()], which a string defines as a
            // null character.
            bmp.colours.insert(u32(at) & 0xFFFFFFu);
        }
    return bmp;
}

// Asks the binary itself to print each .dat file and takes the first energy found, or -1 when no
// file shows one.
int SavedEnergy(const fs::path& saveDir) {
    for (const auto& entry : fs::directory_iterator(saveDir)) {
        if (entry.path().extension() != ".dat") continue;
        const ProcessRun shown = RunBrindle("", {"save", "show", entry.path().string()});
        const auto at = shown.out.find("\"Energy\":");
        // The 9 skips the key with its quotes and colon, so atoi starts at the value.
        if (at != std::string::npos) return std::atoi(shown.out.c_str() + at + 9);
    }
    return -1;
}

// One autoplayed match in a window, shared by the checks of what it left behind.
class WindowSmoke : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() /
                            ("brindle-window-" + std::to_string(::getpid())));
        fs::remove_all(*dir_);
        fs::create_directories(*dir_ / "save");
        if (!OnPath("xvfb-run") || !OnPath("Xvfb")) return;
        // Unsetting SDL_VIDEODRIVER keeps an inherited driver choice from replacing the real
        // window, and -a lets xvfb-run look for a free display number.
        play_ = new ProcessRun(
            RunBrindle("env -u SDL_VIDEODRIVER xvfb-run -a -s '-screen 0 1280x720x24' ",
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
    }
    void SetUp() override {
        if (!play_) GTEST_SKIP() << "xvfb-run or Xvfb is not installed";
        // A fatal failure or a skip in SetUp keeps the test body from running, so the bodies can
        // rely on a match that exited with 0.
        ASSERT_EQ(play_->status, 0) << play_->out;
    }

    // Static because gtest builds a new fixture object for each test, while the folder and the run
    // must last for the suite.
    static fs::path* dir_;
    static ProcessRun* play_;
};

fs::path* WindowSmoke::dir_ = nullptr;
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
    // Without this check, two folders with no readable save would both give -1 and pass as equal.
    ASSERT_GE(simEnergy, 0);
    EXPECT_EQ(SavedEnergy(*dir_ / "save"), simEnergy);
}

TEST(WindowSmokeNoDisplay, SaysSoInOneLineAndFails) {
    const ProcessRun run = RunBrindle("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ",
                                      {"play", "--quit-after", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.rfind("brindle play: ", 0), 0u) << run.out;
    // The first line break must be the last character. Empty output would also pass here, as both
    // sides wrap to the same value, but the prefix check above fails on it.
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
}

}  // namespace
