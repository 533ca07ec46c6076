// Every screen of the game in a real window at several sizes: `brindle play --walk` brings each
// one up, checks the layout of the widgets it shows and writes its picture; here each picture is
// read back and must show a drawn screen. The pictures stay in the build tree (screens/<size>/)
// for a look after the run, and CI keeps them.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <regex>
#include <string>
#include <unordered_map>
#include <vector>

#include "support/Shell.h"
#include "support/XServer.h"

namespace fs = std::filesystem;

namespace {

using shell::Quote;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Brindle(const fs::path& saveDir) {
    return Quote(BRINDLE_BINARY) + " --data " + Quote(BRINDLE_DATA_DIR) + " --save-dir " +
           Quote(saveDir.string()) + " ";
}

// The screens the walk lists, in its order.
std::vector<std::string> WalkScreens(const fs::path& walk) {
    std::vector<std::string> names;
    const nlohmann::json doc = nlohmann::json::parse(ReadAll(walk), nullptr, false);
    if (doc.is_discarded() || !doc.contains("screens")) return names;
    for (const nlohmann::json& s : doc["screens"]) names.push_back(s.value("name", ""));
    return names;
}

struct Picture {
    int width = 0, height = 0;
    std::size_t colours = 0;
    double commonest = 1;  // the share of the pixels the commonest colour covers
};

Picture ReadPicture(const fs::path& path) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return p;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) return p;
    p.width = rgb->w;
    p.height = rgb->h;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const char*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) ++counts[row[x] & 0xFFFFFFu];
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    std::size_t most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    p.colours = counts.size();
    p.commonest = static_cast<double>(most) / (static_cast<double>(p.width) * p.height);
    return p;
}

// `scale`: the player's interface scale in percent, as the save holds it.
struct WindowSize {
    int width, height;
    int scale = 100;
};

void PrintTo(const WindowSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height << " at " << s.scale << "%";
}

class ScreenWalk : public ::testing::TestWithParam<WindowSize> {};

TEST_P(ScreenWalk, EveryScreenIsDrawnAndLaidOut) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is missing";
    // One screen large enough for every window size.
    XServer server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not report a display";
    const WindowSize size = GetParam();
    const std::string label = std::to_string(size.width) + "x" + std::to_string(size.height) +
                              (size.scale == 100 ? "" : "-" + std::to_string(size.scale));
    const std::string window = std::to_string(size.width) + "x" + std::to_string(size.height);
    const fs::path shots = fs::path(BRINDLE_BINARY).parent_path() / "screens" / label;
    const fs::path work =
        fs::temp_directory_path() / ("brindle-walk-" + label + "-" + std::to_string(::getpid()));
    fs::remove_all(shots);
    fs::remove_all(work);
    fs::create_directories(work / "save");
    const std::string display = "env -u SDL_VIDEODRIVER DISPLAY=" + server.display() + " ";

    // A player past the tutorial (at the interface scale asked for): the first start makes the
    // save, which then says so.
    ASSERT_EQ(
        shell::Run(display + Brindle(work / "save") + "play --quit-after 1 >/dev/null 2>&1").status,
        0);
    fs::path save;
    for (const auto& entry : fs::directory_iterator(work / "save"))
        if (entry.path().extension() == ".dat") save = entry.path();
    ASSERT_FALSE(save.empty()) << "the first start wrote no save";
    std::string record =
        shell::Run(Brindle(work / "save") + "save show " + Quote(save.string())).out;
    record =
        std::regex_replace(record, std::regex(R"("IsNewGame":\s*true)"), "\"IsNewGame\": false");
    record = std::regex_replace(record, std::regex(R"("InterfaceScale":\s*\d+)"),
                                "\"InterfaceScale\": " + std::to_string(size.scale));
    std::ofstream(work / "record.json") << record;
    ASSERT_EQ(
        shell::Run(Brindle(work / "save") + "save write " + Quote((work / "record.json").string()) +
                   " " + Quote(save.string()) + " >/dev/null 2>&1")
            .status,
        0);

    // The walk ends the run itself once every screen is taken; --quit-after bounds it.
    const fs::path walk = fs::path(BRINDLE_FIXTURES_DIR) / "window" / "screens.json";
    const fs::path dump = work / "dump.txt";
    const shell::Result run =
        shell::Run(display + Brindle(work / "save") + "play --window " + window + " --walk " +
                   Quote(walk.string()) + " --shot-dir " + Quote(shots.string()) + " --dump " +
                   Quote(dump.string()) + " --quit-after 120 2>&1");
    const std::string lines = ReadAll(dump);
    EXPECT_EQ(run.status, 0) << run.out << lines;

    const std::vector<std::string> screens = WalkScreens(walk);
    ASSERT_GE(screens.size(), 10u) << "the walk lists too few screens";
    EXPECT_NE(lines.find("walk done: " + std::to_string(screens.size()) + " screens, 0 failed"),
              std::string::npos)
        << lines;
    // The match's settings show the scale the match is drawn at: the one asked for, not held.
    EXPECT_NE(lines.find("text ScaleRow/Value: " + std::to_string(size.scale) + "%\n"),
              std::string::npos)
        << lines;
    for (const std::string& name : screens) {
        SCOPED_TRACE(label + " " + name);
        // Each problem the layout check found is a line of its own, before the verdict.
        EXPECT_NE(lines.find("walk " + name + " layout ok\n"), std::string::npos) << lines;
        const fs::path png = shots / (name + ".png");
        EXPECT_NE(lines.find("walk " + name + " shot " + png.string() + "\n"), std::string::npos)
            << lines;
        const Picture picture = ReadPicture(png);
        ASSERT_GT(picture.width, 0) << "no readable picture " << png;
        EXPECT_EQ(picture.width, size.width);
        EXPECT_EQ(picture.height, size.height);
        // Sky, ground, panels, texts: many colours, none of them nearly everywhere.
        EXPECT_GT(picture.colours, 16u) << png;
        EXPECT_LT(picture.commonest, 0.9) << png;
    }
    std::error_code ec;
    fs::remove_all(work, ec);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ScreenWalk,
    ::testing::Values(WindowSize{1280, 720}, WindowSize{1920, 1080}, WindowSize{1024, 768},
                      WindowSize{1280, 720, 150}, WindowSize{1024, 768, 150}),
    [](const ::testing::TestParamInfo<WindowSize>& info) {
        return "W" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
               (info.param.scale == 100 ? "" : "At" + std::to_string(info.param.scale));
    });

}  // namespace
