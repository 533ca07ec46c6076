/*
 * Checks how looks, made of shapes and motions, are read from JSON and posed, and that the shipped
 * data has a look for each name gathered here. Several tests share one sample text. MotionFor
 * picks a motion by the animation's name, and Pose turns that name and a time into an offset, a
 * rotation and an alpha. The last test collects names from the shipped templates and finds each in
 * the table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/render/LookTable.h"

using engine::Look;
using engine::LookShape;
using engine::LookTable;

namespace {

// "_walk" has motions and no shapes, and "imp" takes them over through "base". The motion keys
// cover the three ways to match: a whole name, a prefix before *, and * alone for the rest. "bad"
// has a fault in each shape, an unknown kind and a colour that isn't hex.
constexpr const char* SAMPLE = R"({"looks": {
  "_walk": {"motion": {"move": {"bob": 0.2, "cycles": 2}, "attack*": {"lunge": -0.4},
                       "die": {"fall": -90, "fade": 1}, "*": {"breathe": 0.1}}},
  "imp": {"base": "_walk", "shapes": [
      {"rect": [0, 0.5, 0.6, 1], "color": "#ff000080"},
      {"circle": [0, 1.2, 0.2]},
      {"poly": [0, 0, 1, 0, 0, 1], "when": ["upto*", "idle2"]},
      {"line": [0, 0, 1, 1, 0.1]}]},
  "bad": {"shapes": [{"square": [1]}, {"rect": [0, 0, 1, 1], "color": "red"}]}
}})";

TEST(LookTable, ReadsShapesBasesAndReportsBadEntries) {
    LookTable table;
    // True despite the faults in "bad": they are reported and the rest of the text is still read.
    ASSERT_TRUE(table.LoadText(SAMPLE, "sample.json"));
    const Look* imp = table.Find("imp");
    ASSERT_NE(imp, nullptr);
    ASSERT_EQ(imp->shapes.size(), 4u);
    EXPECT_EQ(imp->shapes[0].kind, LookShape::Kind::Rect);
    // The last two digits of #ff000080 are the alpha: hex 80 is 128, so about 0.502.
    EXPECT_NEAR(imp->shapes[0].color.a, 128 / 255.0f, 1e-4f);
    EXPECT_EQ(imp->shapes[1].kind, LookShape::Kind::Ellipse);
    // A circle is kept as an ellipse whose size is the full width, so radius 0.2 gives 0.4.
    EXPECT_FLOAT_EQ(imp->shapes[1].size.x, 0.4f);
    EXPECT_EQ(imp->shapes[2].points.size(), 3u);
    EXPECT_FLOAT_EQ(imp->shapes[3].width, 0.1f);
    // Motions come from the base.
    EXPECT_NE(imp->MotionFor("move"), nullptr);
    // The bad look keeps its good shape; both faults are reported with the file and the place.
    ASSERT_NE(table.Find("bad"), nullptr);
    // The rect stays although its colour is reported; only the shape of unknown kind is dropped.
    EXPECT_EQ(table.Find("bad")->shapes.size(), 1u);
    ASSERT_EQ(table.problems().size(), 2u);
    EXPECT_NE(table.problems()[0].find("sample.json: /looks/bad: shapes/0"), std::string::npos);
    EXPECT_NE(table.problems()[1].find("colour"), std::string::npos);
}

TEST(LookTable, RejectsTextThatIsNotATable) {
    LookTable table;
    EXPECT_FALSE(table.LoadText("[1, 2]", "list.json"));
    EXPECT_FALSE(table.LoadText("{not json", "broken.json"));
    EXPECT_EQ(table.problems().size(), 2u);
    EXPECT_TRUE(table.looks().empty());
}

TEST(LookTable, PicksTheMotionByExactNameThenLongestPrefixThenAny) {
    LookTable table;
    ASSERT_TRUE(table.LoadText(SAMPLE, "sample.json"));
    const Look& imp = *table.Find("imp");
    EXPECT_FLOAT_EQ(imp.MotionFor("move")->bob, 0.2f);
    // "attack_bow" fits both "attack*" and "*", and the longer prefix wins. "boss1_skill" below
    // fits only "*".
    EXPECT_FLOAT_EQ(imp.MotionFor("attack_bow")->lunge, -0.4f);
    EXPECT_FLOAT_EQ(imp.MotionFor("boss1_skill")->breathe, 0.1f);
    // The "when" list matches in the same way: "upto*" takes "upto3", while "idle2" takes only
    // itself. Shape 0 has no list, so the name doesn't matter.
    EXPECT_TRUE(imp.ShapeShown(imp.shapes[2], "upto3"));
    EXPECT_TRUE(imp.ShapeShown(imp.shapes[2], "idle2"));
    EXPECT_FALSE(imp.ShapeShown(imp.shapes[2], "idle1"));
    EXPECT_TRUE(imp.ShapeShown(imp.shapes[0], "anything"));
}

TEST(LookTable, PosesFollowTheAnimationTime) {
    LookTable table;
    ASSERT_TRUE(table.LoadText(SAMPLE, "sample.json"));
    const Look& imp = *table.Find("imp");
    // A walk hops twice per play: feet down at the start, the middle and the end.
    EXPECT_NEAR(imp.Pose("move", 0, 0).offset.y, 0, 1e-5f);
    // With two cycles, a quarter of the play is the top of the first hop, so y equals the bob of
    // 0.2.
    EXPECT_NEAR(imp.Pose("move", 0.25f, 0).offset.y, 0.2f, 1e-5f);
    EXPECT_NEAR(imp.Pose("move", 0.5f, 0).offset.y, 0, 1e-5f);
    // A lunge peaks halfway and is back by the end.
    EXPECT_NEAR(imp.Pose("attack_melee", 0.5f, 0).offset.x, -0.4f, 1e-5f);
    EXPECT_NEAR(imp.Pose("attack_melee", 1, 0).offset.x, 0, 1e-5f);
    // A death topples and fades out; past the end it holds the last pose.
    const engine::LookPose dead = imp.Pose("die", 1, 0);
    EXPECT_NEAR(dead.rotation, -90, 1e-4f);
    EXPECT_NEAR(dead.alpha, 0, 1e-5f);
    EXPECT_NEAR(imp.Pose("die", 3, 0).alpha, 0, 1e-5f);
    EXPECT_GT(imp.Pose("die", 0.5f, 0).alpha, 0.4f);
}

TEST(LookTable, ColoursAreHexWithOptionalAlpha) {
    engine::Color c;
    ASSERT_TRUE(LookTable::ParseColor("#FF8000", c));
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1);
    // Each breaks one rule: no #, too few digits, a letter past f, too many digits.
    for (const char* bad : {"FF8000", "#ff80", "#gg0000", "#ff800011aa"})
        EXPECT_FALSE(LookTable::ParseColor(bad, c)) << bad;
}

// Every figure skin in the shipped templates, every bullet and effect the fight draws, and every
// look name the skill effects use has a look of its own.
TEST(ShippedLooks, CoverEveryDrawnName) {
    namespace fs = std::filesystem;
    const fs::path data = BRINDLE_DATA_DIR;
    LookTable table;
    ASSERT_TRUE(table.LoadDirectory((data / "art" / "looks").string()));
    // The message is streamed only when the check fails, so front() isn't called on an empty list.
    EXPECT_TRUE(table.problems().empty()) << table.problems().front();

    // Names listed by hand, to which the walk adds those in the templates. A set, so a name met
    // twice is checked once.
    std::set<std::string> wanted = {"firebolt",         "icebolt",       "meteor_shower",
                                    "meteor",           "laser",         "rocket",
                                    "rocket_hidden",    "explosion",     "explosion_hidden",
                                    "ice_slow",         "burn",          "blackhole",
                                    "blackhole_hidden", "thunder_cloud", "footman",
                                    "archer",           "drone",         "mine",
                                    "poison_mine",      "fire_wall",     "thorn_wall",
                                    "arrow_turret",     "cannon_turret", "frost_turret",
                                    "projectile",       "coin"};
    // Figures by skin; effects and projectiles without a figure by their object's name.
    std::function<bool(const nlohmann::json&, bool)> walk = [&](const nlohmann::json& node,
                                                                bool bullet) {
        // The result tells whether this object or one below it has a Figure, which the parent
        // needs to decide about its own name.
        if (!node.is_object()) return false;
        bool figure = false, byName = false;
        for (const auto& c : node.value("components", nlohmann::json::array())) {
            const std::string type = c.value("type", "");
            if (type == "Figure") {
                figure = true;
                for (const auto& skin : c.value("skins", nlohmann::json::array()))
                    if (skin.get<std::string>() != "Sub") wanted.insert(skin.get<std::string>());
            }
            // An Effect counts at any depth, a CircleCollider only on the top object of a bullet
            // file, since children are walked with bullet false.
            if (type == "Effect" || (bullet && type == "CircleCollider")) byName = true;
        }
        // The call stands before the || on purpose: the other way round, the first figure found
        // would cut the walk short and leave the skins of later children unchecked.
        bool figureBelow = false;
        for (const auto& child : node.value("children", nlohmann::json::array()))
            figureBelow = walk(child, false) || figureBelow;
        // An effect with a Figure on a child goes by that child's skins, so its own name isn't
        // wanted.
        if (byName && !figure && !figureBelow && node.contains("name"))
            wanted.insert(node["name"].get<std::string>());
        return figure || figureBelow;
    };
    for (const auto& entry : fs::recursive_directory_iterator(data / "templates")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, text that doesn't parse gives a discarded value. That is no object,
        // so walk returns at once.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        // Only the folder directly around the file counts, not one further up.
        const bool bullet = entry.path().parent_path().filename() == "bullets";
        walk(doc, bullet);
    }
    for (const std::string& name : wanted) EXPECT_NE(table.Find(name), nullptr) << name;
}

}  // namespace
