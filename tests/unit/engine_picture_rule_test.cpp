// The data check's pictures: every sprite the content names has art (an SVG, an image or a look),
// each missing one reported where it is named; the slices and the awaited list are checked too.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/PictureRule.h"
#include "engine/render/IconArt.h"
#include "engine/render/LookTable.h"
#include "engine/render/SpriteColours.h"
#include "ui/GameContent.h"

namespace fs = std::filesystem;
using engine::content::ContentDatabase;
using engine::content::Problem;

namespace {

// The declaration and the comment ahead of the svg element have to be skipped by the check:
// looking for "<svg" in the first bytes would refuse this file.
constexpr const char* kSvg =
    "<?xml version=\"1.0\"?>\n<!-- drawn for a test -->\n<svg "
    "xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"><rect width=\"8\" "
    "height=\"8\"/></svg>\n";

// A throwaway art folder on disk, deleted with the object. Only the root and icons are created, so
// Write can't put a file any deeper.
class ArtFolder {
public:
    ArtFolder() {
        // The clock count keeps folder names apart, as the colour test holds two at once. A test
        // that expects the name in a message reads it back from dir().
        root_ = fs::temp_directory_path() /
                ("brindle-pictures-" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root_ / "icons");
    }
    ~ArtFolder() {
        // With an error code, remove_all reports a failure instead of throwing, which must not
        // happen in a destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Replaces an existing file, which the colour test uses to swap in a broken table. The stream
    // is a temporary, so the file is closed when the call returns; binary mode keeps the bytes as
    // given.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    std::string dir() const { return root_.string(); }

private:
    fs::path root_;
};

// RectTransform comes first, so a faulty sprite is reported at components/1/sprite. Both arguments
// enter the JSON unescaped: a quote or backslash in them would break it.
std::string Image(const std::string& name, const std::string& sprite) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"},
              {"type": "Image", "sprite": ")" +
           sprite + R"("}]})";
}

std::vector<std::string> Lines(const std::vector<Problem>& problems) {
    std::vector<std::string> out;
    for (const Problem& p : problems) out.push_back(p.ToString());
    return out;
}

TEST(PictureRule, EachSpriteWithoutArtIsReportedWhereItIsNamed) {
    RegisterGameContent();
    ArtFolder art;
    art.Write("icons/drawn.svg", kSvg);
    art.Write("icons/scribble.svg", "PNG? no, plain words");
    art.Write("painted.png", "\x89PNG");
    // Every way to have a picture, none on purpose (""), and the faults: no art anywhere, twice
    // (each place is reported), and a file named .svg that is no SVG.
    const std::string panel = R"({"name": "Panel", "components": [{"type": "RectTransform"}],
        "children": [)" + Image("A", "drawn") +
                              "," + Image("B", "") + "," + Image("C", "painted") + "," +
                              Image("D", "a_look") + "," + Image("E", "nowhere") + "," +
                              Image("F", "scribble") + "," + Image("G", "nowhere") + "," +
                              Image("H", "later") + "]}";
    // A record's picture field: the hero's icon.
    const std::string heroes = R"([{"type": "HeroData", "id": "h", "data": {"HeroId": 1,
        "HeroStats": {"MaxHealth": 1, "Health": 1}, "bulletObject": "ui/panel",
        "HeroIcon": "hero_nowhere"}}])";
    ContentDatabase db;
    db.LoadFromMemory({{"templates/ui/panel.json", panel}, {"assets/heroes.json", heroes}});
    ASSERT_EQ(Lines(db.problems()), std::vector<std::string>{});

    // The callback answers for names with neither an SVG nor a PNG, here just "a_look", and the
    // last argument excuses names for now, so neither D nor H is reported.
    const auto problems = engine::content::CheckPictures(
        db, art.dir(), [](const std::string& n) { return n == "a_look"; }, {"later"});
    // Children count from 0, so E, F and G are 4, 5 and 6. The whole list is compared: A to D and
    // H pass by being absent from it, and the heroes file has to come ahead of the template.
    EXPECT_EQ(Lines(problems),
              (std::vector<std::string>{
                  "assets/heroes.json: /0/data/HeroIcon: no picture 'hero_nowhere': no "
                  "art/icons/hero_nowhere.svg, art/hero_nowhere.png, look or colour "
                  "(art/colours.json) of that name",
                  "templates/ui/panel.json: /children/4/components/1/sprite: no picture "
                  "'nowhere': no art/icons/nowhere.svg, art/nowhere.png, look or colour "
                  "(art/colours.json) of that name",
                  "templates/ui/panel.json: /children/5/components/1/sprite: "
                  "art/icons/scribble.svg is not an SVG file",
                  "templates/ui/panel.json: /children/6/components/1/sprite: no picture "
                  "'nowhere': no art/icons/nowhere.svg, art/nowhere.png, look or colour "
                  "(art/colours.json) of that name",
              }));
}

// A scene's override names its own picture: the fault is in the scene, at the override.
TEST(PictureRule, AnOverrideInASceneIsReportedInTheScene) {
    RegisterGameContent();
    ArtFolder art;
    art.Write("icons/drawn.svg", kSvg);
    const std::string button = R"({"name": "Button", "components": [{"type": "RectTransform"},
        {"type": "Image", "sprite": "drawn"}]})";
    const std::string scene = R"({"objects": [{"template": "ui/button", "name": "Play",
        "components": [{"type": "Image", "sprite": "gone"}]}]})";
    ContentDatabase db;
    db.LoadFromMemory({{"templates/ui/button.json", button}, {"scenes/Menu.json", scene}});
    ASSERT_EQ(Lines(db.problems()), std::vector<std::string>{});
    // A null callback is allowed: no name then counts as a look.
    const auto problems = engine::content::CheckPictures(db, art.dir(), nullptr);
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(Lines(problems));
    EXPECT_EQ(problems[0].file, "scenes/Menu.json");
    // The index is the place in the scene's own override list, 0, not the 1 that Image has in the
    // template. The template's "drawn" has its file and adds no entry.
    EXPECT_EQ(problems[0].pointer, "/objects/0/components/0/sprite");
}

TEST(IconArt, SlicesAndTheAwaitedListSayWhatIsWrongWithThem) {
    ArtFolder art;
    art.Write("icons/panel.svg", kSvg);
    art.Write("icons/done.svg", kSvg);
    // A border is four numbers or a single one, so "ghost" has a valid size and fails only for
    // want of an icon, while "negative" has the right form but is below 0.
    art.Write("icons/slices.json",
              R"({"panel": [4, 5, 6, 7], "ghost": 3, "bad": "wide", "negative": -1})");
    art.Write("icons/awaited.json", R"(["soon", "done", 7])");
    std::vector<std::string> problems;
    const auto slices = engine::icon_art::ReadSlices(art.dir(), &problems);
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices.at("panel"), (engine::SliceBorder{4, 5, 6, 7}));
    // Both readers append to the same vector. "done" is left out because its icon exists, and 7
    // because it is no name.
    const auto awaited = engine::icon_art::ReadAwaited(art.dir(), &problems);
    EXPECT_EQ(awaited, std::vector<std::string>{"soon"});
    // These messages start with the last part of the art path, which is a generated name here.
    const std::string file = fs::path(art.dir()).filename().string();
    // The slices come in key order, not file order: "bad", "ghost", "negative". The awaited list
    // is an array, so its pointers are positions, 1 for "done" and 2 for the number.
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  file + "/icons/slices.json: /bad: expected a border size or [left, top, "
                         "right, bottom], 0 to 4096",
                  file + "/icons/slices.json: /ghost: no picture icons/ghost.svg to slice",
                  file + "/icons/slices.json: /negative: expected a border size or [left, top, "
                         "right, bottom], 0 to 4096",
                  file + "/icons/awaited.json: /1: 'done' is drawn now: take it off the list",
                  file + "/icons/awaited.json: /2: expected a picture name",
              }));
}

TEST(IconArt, TheColourTableKeepsGoodColoursAndNamesTheBadOnes) {
    ArtFolder art;
    art.Write("colours.json", R"({"bar": "#102030", "fill": "#10203040", "bad": "red", "n": 3})");
    std::vector<std::string> problems;
    const auto colours = engine::ReadSpriteColours(art.dir(), &problems);
    ASSERT_EQ(colours.size(), 2u);
    // The last two digits are the alpha: 0x40 is 64, and 64 / 255 is about 0.251.
    EXPECT_NEAR(colours.at("fill").a, 0x40 / 255.0f, 1e-6);
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "art/colours.json: /bad: a colour is \"#rrggbb\" or \"#rrggbbaa\"",
                            "art/colours.json: /n: a colour is \"#rrggbb\" or \"#rrggbbaa\""}));
    ArtFolder none;
    // A folder without the table gives an empty map. Whatever this call adds to problems is
    // cleared before the next count.
    EXPECT_TRUE(engine::ReadSpriteColours(none.dir(), &problems).empty());
    art.Write("colours.json", "[1]");
    problems.clear();
    // Valid JSON of the wrong shape, an array instead of an object, yields no colours and one
    // problem for the whole file.
    EXPECT_TRUE(engine::ReadSpriteColours(art.dir(), &problems).empty());
    EXPECT_EQ(problems.size(), 1u);
}

TEST(IconArt, AnSvgIsKnownByItsFirstElement) {
    ArtFolder art;
    // What may come before the root element is skipped: byte order mark, blanks, declaration,
    // doctype, closed comments. In "html" the svg is nested, and in "open_comment" it is still
    // inside the comment, so neither counts.
    const std::map<std::string, std::pair<std::string, bool>> files{
        {"plain", {"<svg width=\"1\" height=\"1\"/>", true}},
        {"prologue", {kSvg, true}},
        {"bom", {"\xEF\xBB\xBF  <svg/>", true}},
        {"doctype", {"<!DOCTYPE svg>\n<svg/>", true}},
        {"html", {"<html><svg/></html>", false}},
        {"empty", {"", false}},
        {"open_comment", {"<!-- never closed <svg/>", false}},
    };
    for (const auto& [name, file] : files) {
        art.Write(name + ".svg", file.first);
        EXPECT_EQ(engine::icon_art::LooksLikeSvg(art.dir() + "/" + name + ".svg"), file.second)
            << name;
    }
    EXPECT_FALSE(engine::icon_art::LooksLikeSvg(art.dir() + "/absent.svg"));
}

// The shipped content: every picture it names is drawn, apart from those listed as still being
// drawn elsewhere (the list refuses a name whose picture has come).
TEST(PictureRule, EveryPictureTheShippedContentNamesIsDrawnOrAwaited) {
    RegisterGameContent();
    ContentDatabase db;
    db.LoadDirectory(BRINDLE_DATA_DIR);
    // Guards against passing on nothing: if the content failed to load, there would be no pictures
    // to miss and the last expectation would hold.
    ASSERT_TRUE(db.HasTemplate("ui/hud") && db.HasScene("MainMenu"));
    ASSERT_GT(db.pictures().size(), 100u);
    const std::string art = std::string(BRINDLE_DATA_DIR) + "/art";
    engine::LookTable looks;
    looks.LoadDirectory(art + "/looks");
    std::vector<std::string> listProblems;
    const auto awaited = engine::icon_art::ReadAwaited(art, &listProblems);
    EXPECT_EQ(listProblems, std::vector<std::string>{});
    engine::icon_art::ReadSlices(art, &listProblems);
    EXPECT_EQ(listProblems, std::vector<std::string>{});
    // Sprites of the colour table are plain colours on purpose, as `brindle data check` takes them.
    const auto colours = engine::ReadSpriteColours(art, &listProblems);
    EXPECT_EQ(listProblems, std::vector<std::string>{});
    const auto problems = engine::content::CheckPictures(
        db, art,
        [&](const std::string& n) { return looks.Find(n) != nullptr || colours.count(n) != 0; },
        awaited);
    EXPECT_EQ(Lines(problems), std::vector<std::string>{});
}

}  // namespace
