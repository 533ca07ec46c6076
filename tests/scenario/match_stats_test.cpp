// The stats screen of the result popups: it shows, for the match just played, the numbers
// `brindle sim` prints for the same level and seed, pages through every source and gives the
// result popup back when closed.

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "GameplayFixture.h"
#include "app/MatchRunner.h"
#include "app/MatchWatch.h"
#include "app/Replay.h"
#include "app/SimPolicy.h"
#include "battle/SkillData.h"
#include "core/DamageLedger.h"
#include "core/StageData.h"
#include "engine/GameObject.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "match/MatchTally.h"
#include "support/CaseNames.h"
#include "ui/MatchStatsPopup.h"

namespace {

using namespace gameplay_fixture;
using brindle_app::SimOptions;
using brindle_app::SimResult;
using Quarlow::TowerDefense::DamageLedger;
using Quarlow::TowerDefense::GameMode;
using Quarlow::TowerDefense::MatchTally;
using Quarlow::TowerDefense::SkillData;
using Quarlow::UI::MatchStatsPopup;
using Quarlow::UI::MatchStatsRow;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

// The fixture's session plays with this seed; the sim is asked for the same.
constexpr std::uint64_t SEED = 7;

// What one row shows, as text.
using RowText = std::tuple<std::string, std::string, std::string, std::string>;

// The sim's source names get a capital first letter before they are compared with the popup's
// rows, so "fire" would become "Fire". An empty name stays empty. The cast to unsigned char is
// needed because toupper is undefined for negative char values.
std::string Capitalised(std::string name) {
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::string TextOf(const engine::WeakRef<engine::Text>& text) {
    return text ? text->text : "<none>";
}

class MatchStatsTest : public GameplayFixture {
protected:
    // The ASSERT macros need a function that returns void, so the content is handed on through
    // files_.
    void ReadShippedContent() {
        std::string why;
        ASSERT_TRUE(brindle_app::ReadContentFiles(BRINDLE_DATA_DIR, files_, why)) << why;
    }
    // After the sim's run: its session leaves no content current on this thread.
    void LoadShippedContent() {
        // A test that has run the sim has filled files_ already, and the session then loads the
        // very same content. A test without a sim gets the files read here.
        if (files_.empty()) ReadShippedContent();
        ASSERT_TRUE(session().LoadContent(files_));
    }

    SimOptions Options(int level) const {
        SimOptions o;
        o.level = level;
        o.seed = SEED;
        // The options only point at the fixture's files_, so they must not be used after the
        // fixture is gone.
        o.contentFiles = &files_;
        return o;
    }

    // Plays the campaign level here as `brindle sim` plays it: the player has just reached it,
    // and the sim's policy answers every level-up.
    void PlayLevel(int level, SimResult& played) {
        ASSERT_EQ(session().MakeGameWideState(), "");
        // Levels count from 1, stages and the places within them from 0. Level 1 gives stage 0,
        // place 0; level LEVELS_PER_STAGE is the last of stage 0, and the one after it gives stage
        // 1, place 0.
        const int stage = (level - 1) / Quarlow::TowerDefense::StageData::LEVELS_PER_STAGE;
        const int inStage = (level - 1) % Quarlow::TowerDefense::StageData::LEVELS_PER_STAGE;
        auto* campaign = db().Get<Quarlow::TowerDefense::StageData>("stages/campaign");
        ASSERT_NE(campaign, nullptr);
        const Quarlow::TowerDefense::LevelInfo* info = campaign->Find(stage, inStage);
        ASSERT_NE(info, nullptr);
        session().player()->HighestLevelId = info->LevelId - 1;
        ASSERT_EQ(session().StartMatch({GameMode::Campaign, stage, inStage, "Gameplay"}), "");
        std::string why;
        // The policy and the options are locals declared before the watch, so they outlive it; the
        // policy gets the same seed as the sim.
        std::optional<brindle_app::SimPolicy> policy =
            brindle_app::SimPolicy::Parse("first", SEED, &why);
        ASSERT_TRUE(policy) << why;
        const SimOptions options = Options(level);
        brindle_app::MatchWatch watch(world(), &*policy, options);
        watch.Play(brindle_app::MatchRunner::CAMPAIGN_MAX_SECONDS, played);
    }

    MatchStatsPopup* Stats() const { return world().FindObjectOfType<MatchStatsPopup>(true); }

    // Without a popup manager no popup counts as shown.
    bool Shown(PopupType type) const {
        const PopupManager* popups = PopupManager::Instance.Get();
        return popups && popups->IsPopupShown(type);
    }

    // Every row of every page, pressing Next from the first page to the last.
    std::vector<MatchStatsRow*> RowsOfPage() const {
        // The popup has a fixed set of row objects; those a page leaves inactive, as a short last
        // page does, are skipped.
        std::vector<MatchStatsRow*> shown;
        for (const auto& row : Stats()->rows)
            if (row && row->gameObject()->activeInHierarchy()) shown.push_back(row.Get());
        return shown;
    }
    // Collects the rows of all pages by pressing Next as a player would. The popup must exist and
    // stand on page 0, and it is left on the last page, so a caller that wants the first page
    // again has to call ShowPage(0).
    std::vector<RowText> AllRows() {
        std::vector<RowText> rows;
        MatchStatsPopup* stats = Stats();
        for (int page = 0; page < stats->PageCount(); ++page) {
            EXPECT_EQ(stats->Page(), page);
            for (MatchStatsRow* row : RowsOfPage())
                rows.emplace_back(TextOf(row->nameText), TextOf(row->damageText),
                                  TextOf(row->hitsText), TextOf(row->killsText));
            if (page + 1 < stats->PageCount()) {
                EXPECT_TRUE(engine::UiQuery::PressButton("StatsNext"));
            }
        }
        return rows;
    }

    std::map<std::string, std::string> files_;
};

// One level with the outcome the sim must report for it and the popup that must then be up in the
// played match.
struct ResultCase {
    const char* name;
    int level;
    const char* outcome;
    PopupType popup;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class MatchStatsResultTest : public MatchStatsTest,
                             public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MatchStatsResultTest, ShowsWhatSimPrintsAndClosesBackToTheResult) {
    const ResultCase& c = GetParam();
    ReadShippedContent();
    SimResult sim;
    std::string error;
    const brindle_app::MatchRunner runner(Options(c.level));
    ASSERT_TRUE(brindle_app::MatchRunner(Options(c.level)).Run(sim, error)) << error;
    // Stops early if the level no longer ends the way the case needs, since a different result
    // popup would then be expected.
    ASSERT_EQ(sim.outcome, c.outcome);
    ASSERT_FALSE(sim.damage.empty());

    LoadShippedContent();
    SimResult played;
    PlayLevel(c.level, played);
    // The same match as the sim's, or nothing below compares like with like.
    ASSERT_EQ(runner.FormatText(played), runner.FormatText(sim));
    ASSERT_TRUE(Shown(c.popup));

    ASSERT_TRUE(engine::UiQuery::PressButton("StatsButton"));
    ASSERT_TRUE(Shown(PopupType::MatchStats));
    EXPECT_TRUE(Shown(c.popup)) << "the stats screen opens over the result, not instead of it";
    MatchStatsPopup* stats = Stats();
    ASSERT_NE(stats, nullptr);
    // The expected texts come from the sim's result, not from the match played here, so the screen
    // is held against an independent run.
    EXPECT_EQ(TextOf(stats->timeText), brindle_app::FormatSeconds(sim.matchSeconds) + " s");
    EXPECT_EQ(TextOf(stats->goldText), std::to_string(sim.gold));
    EXPECT_EQ(TextOf(stats->towerLevelText), std::to_string(sim.towerLevel));
    EXPECT_EQ(TextOf(stats->killsText), std::to_string(sim.kills));

    std::vector<RowText> want;
    for (const brindle_app::SimDamage& d : sim.damage)
        want.emplace_back(Capitalised(d.name), std::to_string(d.damage), std::to_string(d.hits),
                          std::to_string(d.kills));
    std::vector<RowText> got = AllRows();
    ASSERT_FALSE(got.empty());
    // Checked before the sort below, which loses the order on screen.
    EXPECT_EQ(std::get<0>(got.front()), "Tower and others") << "the tower's row comes first";
    // The rows sort as text, so "10" comes before "9"; that is harmless because both lists are
    // sorted the same way.
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);

    // Each skill's row carries its icon, and the biggest dealer's damage bar is full.
    MatchStatsPopup* shown = Stats();
    // AllRows stopped on the last page. The bars and icons are checked on the first page only, yet
    // the largest damage is taken over all sources.
    shown->ShowPage(0);
    long long most = 0;
    for (const brindle_app::SimDamage& d : sim.damage) most = std::max(most, d.damage);
    for (MatchStatsRow* row : RowsOfPage()) {
        // Rows are matched to skills by the name shown; a row that matches none, such as the
        // tower's, gets no icon check.
        for (const SkillData* skill : db().All<SkillData>())
            if (row->nameText->text == skill->SkillName) {
                EXPECT_EQ(row->icon->sprite, skill->SkillIcon) << skill->SkillName;
            }
        // The bar is the row's share of the largest damage: 50 against a largest of 200 must fill
        // 0.25.
        const long long damage = std::stoll(row->damageText->text);
        EXPECT_FLOAT_EQ(row->damageFill->fillAmount,
                        static_cast<float>(static_cast<double>(damage) / most))
            << row->nameText->text;
    }

    ASSERT_TRUE(engine::UiQuery::PressButton("StatsClose"));
    EXPECT_FALSE(Shown(PopupType::MatchStats));
    EXPECT_TRUE(Shown(c.popup)) << "closing gives the result popup back";
    EXPECT_EQ(engine::Time::timeScale(), 0) << "the match stays paused under its result";
    // A few frames pass to show that the result popup stays up and is not just shown for the
    // moment of closing.
    RunFrames(3);
    EXPECT_TRUE(Shown(c.popup));
    // Opened again, it shows the same match.
    ASSERT_TRUE(engine::UiQuery::PressButton("StatsButton"));
    // AllRows expects page 0 at its start, so this also checks that the reopened screen begins on
    // the first page.
    std::vector<RowText> again = AllRows();
    std::sort(again.begin(), again.end());
    EXPECT_EQ(again, want);
}

INSTANTIATE_TEST_SUITE_P(Results, MatchStatsResultTest,
                         ::testing::Values(ResultCase{"Won", 1, "won", PopupType::Victory},
                                           ResultCase{"Lost", 20, "lost", PopupType::Lose}),
                         case_names::Labelled<ResultCase>);

// A match where every skill of the catalogue hit something: the rows page, every source is on
// exactly one page, and every name fits its box.
TEST_F(MatchStatsTest, PagesThroughTheMostSourcesAMatchCanHave) {
    LoadShippedContent();
    ASSERT_EQ(session().MakeGameWideState(), "");
    ASSERT_EQ(session().StartMatch({GameMode::Campaign, 0, 0, "Gameplay"}), "");
    RunFrames(1);
    std::vector<RowText> want;
    // Drops whatever the match's start and first frame recorded, so the ledger holds exactly the
    // entries made below.
    DamageLedger::Reset();
    // No Scope is open here, so this hit of 5 without a kill belongs to the tower's row.
    DamageLedger::Record(5, false);
    want.emplace_back("Tower and others", "5", "1", "0");
    int n = 0;
    for (const SkillData* skill : db().All<SkillData>()) {
        ++n;
        // Hits recorded while the Scope lives count for its skill, and it ends with each pass. The
        // nth skill gets n hits of 10, the first of them a kill: the third must show 30 damage, 3
        // hits and 1 kill. Each skill's totals differ, so numbers landing on the wrong row are
        // noticed.
        DamageLedger::Scope source(skill->SkillId);
        for (int i = 0; i < n; ++i) DamageLedger::Record(10, i == 0);
        want.emplace_back(skill->SkillName, std::to_string(10 * n), std::to_string(n), "1");
    }
    // Adds a kill without a hit or damage, so a source with zero damage must still get its row.
    DamageLedger::RecordKill(DamageLedger::FIELD_CLEARED);
    want.emplace_back("Field cleared at the boss's death", "0", "0", "1");
    ASSERT_GT(n, 10);

    MatchStatsPopup::OpenOverResult();
    MatchStatsPopup* stats = Stats();
    ASSERT_NE(stats, nullptr);
    ASSERT_TRUE(Shown(PopupType::MatchStats));
    const int perPage = static_cast<int>(stats->rows.size());
    ASSERT_GT(perPage, 0);
    // The page count rounds up: with 10 rows a page, 20 sources need (20 + 9) / 10 = 2 pages and
    // 21 need 3.
    EXPECT_EQ(stats->PageCount(), (static_cast<int>(want.size()) + perPage - 1) / perPage);
    ASSERT_NE(stats->previousButton, nullptr);
    EXPECT_FALSE(stats->previousButton->interactable) << "no page before the first";
    EXPECT_LT(stats->previousButton->gameObject()->GetComponent<engine::Image>()->color.a, 1)
        << "and it looks it";
    EXPECT_EQ(TextOf(stats->pageText), "1/" + std::to_string(stats->PageCount()));

    // Goes through ShowPage rather than the buttons and measures each visible name at its own font
    // size against its own box.
    for (int page = 0; page < stats->PageCount(); ++page) {
        stats->ShowPage(page);
        for (MatchStatsRow* row : RowsOfPage()) {
            const auto* rect = row->nameText->gameObject()->GetComponent<engine::RectTransform>();
            ASSERT_NE(rect, nullptr);
            EXPECT_TRUE(engine::TextFits(row->nameText->text, row->nameText->fontSize,
                                         rect->rect().width, rect->rect().height))
                << row->nameText->text;
        }
    }
    // The loop above has ended on the last page, which this check relies on.
    EXPECT_FALSE(stats->nextButton->interactable) << "no page after the last";
    stats->ShowPage(0);
    std::vector<RowText> got = AllRows();
    EXPECT_EQ(got.size(), want.size());
    // Order matters here, so both ends are checked before sorting: the tower first, the cleared
    // field last, whatever their damage.
    EXPECT_EQ(std::get<0>(got.front()), "Tower and others");
    EXPECT_EQ(std::get<0>(got.back()), "Field cleared at the boss's death");
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
    // AllRows has left the popup on the last page, index PageCount() - 1, so one step back gives
    // PageCount() - 2; with 3 pages, from index 2 to 1.
    ASSERT_TRUE(engine::UiQuery::PressButton("StatsPrevious"));
    EXPECT_EQ(stats->Page(), stats->PageCount() - 2);
}

}  // namespace
