/*
 * Checks how backdrops are read from JSON and which one a match shows. The table tests fill a
 * LookTable first and hand that same table to BackdropTable, because layers name looks by their
 * key and a backdrop file may add looks of its own to it. Faults are checked as a Problem with a
 * file, a JSON pointer and some words of the message, so a test pins the place of a fault without
 * fixing the full wording. The stage tests go from the plain choice of a name and boss flag,
 * through the check of a content database against a folder, to the data that ships.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/StageData.h"
#include "engine/content/ContentDatabase.h"
#include "engine/render/Backdrop.h"
#include "engine/render/LookTable.h"
#include "match/MatchContent.h"
#include "match/StageBackdrop.h"

using engine::Backdrop;
using engine::BackdropTable;
using engine::LookTable;
using engine::content::Problem;
using Quarlow::TowerDefense::BackdropChoice;
using Quarlow::TowerDefense::ChooseBackdrop;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::StageData;
using Quarlow::TowerDefense::StageInfo;

namespace {

// The root above art/, not the backdrop folder itself: BackdropTable finds art/backdrops below it,
// and problems name their files relative to it. LookTable takes its own folder directly.
const std::string FIXTURE = std::string(BRINDLE_FIXTURES_DIR) + "/backdrops";

// File and pointer must be equal, while the words need only occur somewhere in the message. Empty
// words match every message.
bool HasProblem(const std::vector<Problem>& problems, const std::string& file,
                const std::string& pointer, const std::string& words) {
    return std::any_of(problems.begin(), problems.end(), [&](const Problem& p) {
        return p.file == file && p.pointer == pointer && p.message.find(words) != std::string::npos;
    });
}

// One problem per line, streamed into failed checks so the log shows what was reported instead.
std::string Listed(const std::vector<Problem>& problems) {
    std::string out;
    for (const Problem& p : problems) out += p.ToString() + "\n";
    return out;
}

TEST(BackdropTable, ReadsAFolderWithTheFilesOwnLooksAndRefusesAMalformedOne) {
    LookTable looks;
    // Looks come first, since a layer whose look isn't in the table yet would be reported as
    // unknown.
    ASSERT_TRUE(looks.LoadDirectory(FIXTURE + "/art/looks"));
    BackdropTable table;
    // True although broken.json lies in the same folder: a refused file doesn't fail the whole
    // load, it only shows up in problems() and Refused().
    ASSERT_TRUE(table.LoadDirectory(FIXTURE, looks));

    const Backdrop* meadow = table.Find("meadow");
    ASSERT_NE(meadow, nullptr) << Listed(table.problems());
    // Colour bytes are divided by 255, so 0xc0 is 192 / 255, about 0.753.
    EXPECT_NEAR(meadow->skyTop.b, 0xc0 / 255.0f, 1e-4f);
    EXPECT_NEAR(meadow->skyHorizon.r, 0xc0 / 255.0f, 1e-4f);
    ASSERT_EQ(meadow->layers.size(), 2u);
    EXPECT_EQ(meadow->layers[0].look, "hill");  // from art/looks
    EXPECT_FLOAT_EQ(meadow->layers[0].scaleMin, 0.8f);
    EXPECT_FLOAT_EQ(meadow->layers[0].scaleMax, 1.2f);
    EXPECT_FLOAT_EQ(meadow->layers[1].depth, 0.6f);
    EXPECT_FLOAT_EQ(meadow->layers[1].density, 0.5f);
    EXPECT_TRUE(meadow->layers[1].mirror);
    ASSERT_EQ(meadow->groundDetails.size(), 1u);
    // The file's own look joined the table, so the window can draw it.
    EXPECT_NE(looks.Find("meadow_tree"), nullptr);
    // Without a boss sky of its own, the boss sky is darker than the usual one.
    EXPECT_LT(meadow->bossSkyTop.r + meadow->bossSkyTop.g + meadow->bossSkyTop.b,
              meadow->skyTop.r + meadow->skyTop.g + meadow->skyTop.b);

    // A refused backdrop isn't kept half read: Find gives null, while Refused still knows the
    // name.
    EXPECT_EQ(table.Find("broken"), nullptr);
    EXPECT_TRUE(table.Refused("broken"));
    const std::vector<Problem>& p = table.problems();
    const std::string file = "art/backdrops/broken.json";
    EXPECT_TRUE(HasProblem(p, file, "/backdrop/sky", "[top colour, horizon colour]")) << Listed(p);
    EXPECT_TRUE(HasProblem(p, file, "/backdrop/layers/0/look", "unknown look \"no_such_look\""))
        << Listed(p);
    EXPECT_TRUE(HasProblem(p, file, "/backdrop/layers/0/depth", "out of range")) << Listed(p);
    EXPECT_TRUE(HasProblem(p, file, "/backdrop/ground/top", "#rrggbb")) << Listed(p);
    // The exact count shows that reading goes on past the first fault and that none of the four
    // drags further reports along.
    EXPECT_EQ(p.size(), 4u) << Listed(p);
}

// Each case puts one fault into an otherwise whole backdrop, so the problem found must come from
// that fault. A missing member is reported at the pointer where it would have stood, as with
// /backdrop/layers/0/look for a layer that has only a depth.
TEST(BackdropTable, ReportsEachMalformedPartWhereItIs) {
    struct Case {
        const char* what;
        const char* backdrop;  // the value of "backdrop"
        const char* pointer;
        const char* words;
    };
    const char* ground = R"("ground": {"top": "#000000", "bottom": "#000000", "edge": "#000000"})";
    // Ends with a comma because it stands first in the object; the ground has none because it
    // stands last.
    const std::string sky = R"("sky": ["#000000", "#ffffff"], )";
    const std::vector<Case> cases = {
        {"no sky", R"({"layers": [], GROUND})", "/backdrop/sky", "missing"},
        {"no layers", R"({SKY GROUND})", "/backdrop/layers", "missing"},
        {"layers not a list", R"({SKY "layers": {}, GROUND})", "/backdrop/layers", "a list"},
        {"layer without a look", R"({SKY "layers": [{"depth": 0.5}], GROUND})",
         "/backdrop/layers/0/look", "missing"},
        {"spacing too fine", R"({SKY "layers": [{"look": "hill", "spacing": 0.01}], GROUND})",
         "/backdrop/layers/0/spacing", "at least 0.1"},
        {"scale reversed", R"({SKY "layers": [{"look": "hill", "scale": [2, 1]}], GROUND})",
         "/backdrop/layers/0/scale", "[smallest, largest]"},
        {"density a word", R"({SKY "layers": [{"look": "hill", "density": "half"}], GROUND})",
         "/backdrop/layers/0/density", "a number"},
        {"misspelt member", R"({SKY "layers": [{"look": "hill", "dpeth": 0.5}], GROUND})",
         "/backdrop/layers/0/dpeth", "unknown member"},
        {"no ground", R"({SKY "layers": []})", "/backdrop/ground", "missing"},
        {"ground without its edge",
         R"({SKY "layers": [], "ground": {"top": "#000000", "bottom": "#000000"}})",
         "/backdrop/ground/edge", "missing"},
        {"bad boss shade", R"({SKY "layers": [], "bossShade": "dark", GROUND})",
         "/backdrop/bossShade", "#rrggbb"},
        {"bad ground detail",
         R"({SKY "layers": [], "ground": {"top": "#000000", "bottom": "#000000",
             "edge": "#000000", "details": [{"look": "nowhere"}]}})",
         "/backdrop/ground/details/0/look", "unknown look"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.backdrop;
        // Replaces the first occurrence only and leaves the text alone when the key is absent, so
        // a case can leave out SKY or GROUND to test just that.
        auto put = [&](const std::string& key, const std::string& value) {
            if (auto at = text.find(key); at != std::string::npos)
                text.replace(at, key.size(), value);
        };
        // The key includes its space, as the sky text already ends in one. The search minds case,
        // so GROUND can't hit the "ground" member that some cases write out themselves.
        put("SKY ", sky);
        put("GROUND", ground);
        // New tables for each case, so a problem left from an earlier one can't satisfy the check.
        // The one look known is "hill", which is why "nowhere" must fail.
        LookTable looks;
        ASSERT_TRUE(looks.LoadText(R"({"looks": {"hill": {"shapes": [{"circle": [0, 0, 1]}]}}})",
                                   "hill.json"));
        BackdropTable table;
        // The case holds only the value of "backdrop", so it's wrapped into a whole document here.
        // The name and the file are given separately: Find goes by "case", the problems by
        // "case.json".
        EXPECT_FALSE(table.LoadText("case", R"({"backdrop": )" + text + "}", "case.json", looks));
        EXPECT_EQ(table.Find("case"), nullptr);
        EXPECT_TRUE(HasProblem(table.problems(), "case.json", c.pointer, c.words))
            << Listed(table.problems());
    }
    LookTable looks;
    BackdropTable table;
    // The first text doesn't parse, the second parses but is a list and not an object. Both are
    // refused, with two problems in all.
    EXPECT_FALSE(table.LoadText("text", "{not json", "text.json", looks));
    EXPECT_FALSE(table.LoadText("list", "[1]", "list.json", looks));
    EXPECT_EQ(table.problems().size(), 2u);
}

// Builds two stages, meadow at index 0 and marsh at index 1. The id is read from the size before
// the push, so it equals the index. The levels are default ones, there to give each stage its full
// number.
StageData Campaign() {
    StageData campaign;
    for (const char* name : {"meadow", "marsh"}) {
        StageInfo stage;
        stage.StageId = static_cast<int>(campaign.StageInfos.size());
        stage.Backdrop = name;
        stage.LevelsInStage.resize(StageData::LEVELS_PER_STAGE);
        campaign.StageInfos.push_back(stage);
    }
    return campaign;
}

// The rows show what wins over what. The tutorial comes first and gives the first stage's backdrop
// without the boss, even for stage 1, level 9. Endless comes next and takes no notice of stage or
// level. Only then do the campaign's stage and level count, and an index outside the list gives
// the default choice.
TEST(StageBackdrop, EachStageHasItsOwnTheLastLevelIsTheBossLevel) {
    const StageData campaign = Campaign();
    struct Case {
        GameMode mode;
        int stage, level;
        bool tutorial;
        BackdropChoice expected;
    };
    // Levels count from zero: for stage 0, level 8 is still a usual level and level 9 sets the
    // boss flag.
    const std::vector<Case> cases = {
        {GameMode::Campaign, 0, 0, false, {"meadow", false}},
        {GameMode::Campaign, 0, 8, false, {"meadow", false}},
        {GameMode::Campaign, 0, 9, false, {"meadow", true}},
        {GameMode::Campaign, 1, 3, false, {"marsh", false}},
        {GameMode::Campaign, 1, 9, false, {"marsh", true}},
        {GameMode::Endless, 1, 9, false, {"endless", false}},
        {GameMode::Campaign, 1, 9, true, {"meadow", false}},  // the tutorial: the first stage
        {GameMode::Endless, 0, 0, true, {"meadow", false}},
        {GameMode::Campaign, 2, 0, false, {}},  // no such stage: the plain sky
        {GameMode::Campaign, -1, 0, false, {}},
    };
    for (const Case& c : cases) {
        // The rows carry no name, so a failure is traced by its inputs.
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " level " + std::to_string(c.level) +
                     (c.mode == GameMode::Endless ? " endless" : "") +
                     (c.tutorial ? " tutorial" : ""));
        const BackdropChoice got = ChooseBackdrop(&campaign, c.mode, c.stage, c.level, c.tutorial);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.boss, c.expected.boss);
    }
    // Without a campaign, even stage 0 gets the same default choice as a stage outside the list.
    EXPECT_EQ(ChooseBackdrop(nullptr, GameMode::Campaign, 0, 0, false), BackdropChoice{});
}

TEST(StageBackdrop, TheCheckReportsAStageWhoseBackdropIsMissingOrMalformed) {
    Quarlow::TowerDefense::RegisterMatchContent();
    engine::content::ContentDatabase db;
    const std::string level = R"({"LevelId": 1})";
    // Writes one stage as JSON. An empty name drops the "Backdrop" member whole instead of writing
    // an empty string.
    auto stage = [&](int id, const std::string& backdrop) {
        return R"({"StageId": )" + std::to_string(id) + R"(, "LevelsInStage": [)" + level + "]" +
               (backdrop.empty() ? "" : R"(, "Backdrop": ")" + backdrop + "\"") + "}";
    };
    // One stage for each outcome: a good file, a refused file, a name with no file and no name at
    // all.
    ASSERT_TRUE(
        db.LoadFromMemory({{"assets/stages.json",
                            R"({"type": "StageData", "id": "stages", "data": {"StageInfos": [)" +
                                stage(0, "meadow") + ", " + stage(1, "broken") + ", " +
                                stage(2, "nowhere") + ", " + stage(3, "") + "]}}"}}))
        << Listed(db.problems());
    const std::vector<Problem> p = Quarlow::TowerDefense::CheckStageBackdrops(FIXTURE, db);
    // A label, not a path: faults in the stage list carry it, while faults inside a backdrop carry
    // that backdrop's file.
    const std::string where = "stages stages";
    EXPECT_TRUE(HasProblem(p, where, "/data/StageInfos/1/Backdrop", "\"broken\" is malformed"))
        << Listed(p);
    EXPECT_TRUE(
        HasProblem(p, where, "/data/StageInfos/2/Backdrop", "no art/backdrops/nowhere.json"))
        << Listed(p);
    EXPECT_TRUE(HasProblem(p, where, "/data/StageInfos/3/Backdrop", "missing")) << Listed(p);
    // The malformed file's own faults come with it; the good stage and endless have none.
    EXPECT_TRUE(HasProblem(p, "art/backdrops/broken.json", "/backdrop/sky", "")) << Listed(p);
    for (const Problem& q : p) EXPECT_EQ(q.pointer.find("StageInfos/0"), std::string::npos);
    // Three stage faults and the four in broken.json that the first test counts make seven, so
    // nothing is reported twice.
    EXPECT_EQ(p.size(), 7u) << Listed(p);

    // A folder without the endless backdrop says so.
    const std::vector<Problem> none =
        Quarlow::TowerDefense::CheckStageBackdrops(FIXTURE + "/art/looks", db);
    EXPECT_TRUE(HasProblem(none, "art/backdrops/endless.json", "", "unknown backdrop \"endless\""))
        << Listed(none);
}

// Runs on the shipped data, so a stage added there must bring a backdrop that loads without
// problems, has at least three layers and differs from the others in name, sky and ground.
TEST(StageBackdrop, TheShippedStagesEachHaveTheirOwnWellFormedBackdrop) {
    Quarlow::TowerDefense::RegisterMatchContent();
    engine::content::ContentDatabase db;
    db.LoadDirectory(BRINDLE_DATA_DIR);
    const std::vector<Problem> p = Quarlow::TowerDefense::CheckStageBackdrops(BRINDLE_DATA_DIR, db);
    EXPECT_TRUE(p.empty()) << Listed(p);
    const StageData* campaign = db.Get<StageData>("stages/campaign");
    ASSERT_NE(campaign, nullptr);
    ASSERT_GE(campaign->StageInfos.size(), 3u);
    LookTable looks;
    looks.LoadDirectory(std::string(BRINDLE_DATA_DIR) + "/art/looks");
    BackdropTable table;
    table.LoadDirectory(BRINDLE_DATA_DIR, looks);
    // Told apart at a glance: no two stages (nor endless) share a backdrop, a sky or a ground.
    std::set<std::string> names, skies, grounds;
    // Turns a colour into text a set can compare. Each channel is cut to a whole number, so 0.5
    // becomes 127, and colours closer than one such step may count as the same. Alpha is left out.
    auto colour = [](engine::Color c) {
        return std::to_string(static_cast<int>(c.r * 255)) + "," +
               std::to_string(static_cast<int>(c.g * 255)) + "," +
               std::to_string(static_cast<int>(c.b * 255));
    };
    // The vector keeps repeats while the sets drop them. If two of three stages shared a backdrop,
    // used would hold four names with endless, the set only three, and the sizes would differ.
    std::vector<std::string> used;
    for (const StageInfo& s : campaign->StageInfos) used.push_back(s.Backdrop);
    used.push_back(Quarlow::TowerDefense::ENDLESS_BACKDROP);
    for (const std::string& name : used) {
        SCOPED_TRACE(name);
        const Backdrop* b = table.Find(name);
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->layers.size(), 3u) << "a far and a near layer at least, and the sky's";
        names.insert(name);
        // A sky counts as a pair, so two may share a top colour if their horizons differ. The
        // ground goes by its top colour alone.
        skies.insert(colour(b->skyTop) + "/" + colour(b->skyHorizon));
        grounds.insert(colour(b->groundTop));
    }
    EXPECT_EQ(names.size(), used.size());
    EXPECT_EQ(skies.size(), used.size());
    EXPECT_EQ(grounds.size(), used.size());
}

}  // namespace
