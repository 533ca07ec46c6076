// Each stage is told apart on screen: a frame of two stages differs in sky and ground, and the
// boss level of a stage is drawn under a darker sky than its other levels.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/Shell.h"
#include "support/XServer.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

struct Rgb {
    double r = 0, g = 0, b = 0;
    double Light() const { return 0.3 * r + 0.59 * g + 0.11 * b; }
    double Distance(const Rgb& o) const {
        return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b));
    }
};

// The mean colour of a band of rows (0 at the top) of an uncompressed BMP as SDL writes it;
// none when the file is not one.
struct Shot {
    int width = 0, height = 0;
    std::string data;
    std::uint32_t offset = 0;
    int bytes = 0;
    std::size_t stride = 0;
    bool bottomUp = true;

    explicit Shot(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') return;
        offset = U32(10);
        const auto h = static_cast<std::int32_t>(U32(22));
        bottomUp = h > 0;
        bytes = static_cast<unsigned char>(data[28]) / 8;
        const int w = static_cast<int>(U32(18));
        stride = (static_cast<std::size_t>(w) * bytes + 3) & ~std::size_t(3);
        if (bytes < 3 || w <= 0 || data.size() < offset + stride * std::abs(h)) return;
        width = w;
        height = std::abs(h);
    }
    Rgb Mean(int top, int bottom) const {
        Rgb sum;
        long n = 0;
        for (int y = top; y < bottom; ++y) {
            const int row = bottomUp ? height - 1 - y : y;
            for (int x = 0; x < width; x += 4) {
                const std::size_t at = offset + stride * row + static_cast<std::size_t>(x) * bytes;
                sum.b += static_cast<unsigned char>(data[at]);
                sum.g += static_cast<unsigned char>(data[at + 1]);
                sum.r += static_cast<unsigned char>(data[at + 2]);
                ++n;
            }
        }
        if (n) sum = {sum.r / n, sum.g / n, sum.b / n};
        return sum;
    }

private:
    std::uint32_t U32(std::size_t at) const {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + i]);
        return v;
    }
};

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowStageBackdrop, EachStageLooksItsOwnAndTheBossLevelIsDarker) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    XServer x;
    ASSERT_FALSE(x.display().empty()) << "the X server did not start";
    const fs::path dir =
        fs::temp_directory_path() / ("brindle-stages-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Stage 1, its boss level, stage 2 and stage 3, a second into the match.
    std::map<std::string, Shot> shots;
    for (const char* level : {"1", "10", "11", "21"}) {
        const fs::path file = dir / (std::string("level-") + level + ".bmp");
        const shell::Result run = shell::Run(
            "env -u SDL_VIDEODRIVER DISPLAY=" + x.display() + " " + shell::Quote(BRINDLE_BINARY) +
            " --data " + shell::Quote(BRINDLE_DATA_DIR) + " play --no-save --level " + level +
            " --screenshot-at 1 " + shell::Quote(file.string()) + " --quit-after 6 2>&1");
        ASSERT_EQ(run.status, 0) << run.out;
        shots.emplace(level, Shot(file));
        ASSERT_GT(shots.at(level).width, 0) << "no readable screenshot of level " << level;
    }
    fs::remove_all(dir);
    const int h = shots.at("1").height;
    // The sky between the HUD and the hills, and the ground strip below the fight.
    auto sky = [&](const std::string& level) {
        return shots.at(level).Mean(h * 22 / 100, h * 35 / 100);
    };
    auto ground = [&](const std::string& level) {
        return shots.at(level).Mean(h * 86 / 100, h * 95 / 100);
    };
    for (const auto& [a, b] :
         std::vector<std::pair<std::string, std::string>>{{"1", "11"}, {"1", "21"}, {"11", "21"}}) {
        SCOPED_TRACE("level " + a + " against level " + b);
        EXPECT_GT(sky(a).Distance(sky(b)), 25) << "the skies look alike";
        EXPECT_GT(ground(a).Distance(ground(b)), 20) << "the grounds look alike";
    }
    EXPECT_LT(sky("10").Light(), sky("1").Light() - 30) << "the boss level's sky is not darker";
    EXPECT_LT(ground("10").Light(), ground("1").Light()) << "nor its ground";
}

}  // namespace
