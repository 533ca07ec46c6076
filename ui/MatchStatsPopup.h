#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "match/MatchTally.h"
#include "ui/BasePopup.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::UI {

// One source's line on the stats screen: its icon and name, and a bar with the number for each
// of damage, hits and kills, as long as its share of the match's largest.
class MatchStatsRow : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> icon;
    engine::WeakRef<engine::Text> nameText;
    engine::WeakRef<engine::Image> damageFill;
    engine::WeakRef<engine::Text> damageText;
    engine::WeakRef<engine::Image> hitsFill;
    engine::WeakRef<engine::Text> hitsText;
    engine::WeakRef<engine::Image> killsFill;
    engine::WeakRef<engine::Text> killsText;

    static void Describe(engine::content::Schema<MatchStatsRow>& s);

    // The largest of each column across the match: the bars' full lengths.
    struct Scale {
        long long damage = 0;
        int hits = 0;
        int kills = 0;
    };
    void Show(const TowerDefense::SourceStats& source, const Scale& scale);
};

// The match's numbers by source, opened from the victory or the defeat popup and shown over it:
// the time, gold, tower level and kills, and a row per source, a page of rows at a time. Closing
// it leaves the result popup as it was.
class MatchStatsPopup : public BasePopup {
public:
    // The row slots of one page, top first.
    std::vector<engine::WeakRef<MatchStatsRow>> rows;
    engine::WeakRef<engine::Text> timeText;
    engine::WeakRef<engine::Text> goldText;
    engine::WeakRef<engine::Text> towerLevelText;
    engine::WeakRef<engine::Text> killsText;
    engine::WeakRef<engine::Text> pageText;
    engine::WeakRef<engine::Button> previousButton;
    engine::WeakRef<engine::Button> nextButton;
    engine::WeakRef<engine::Button> closeButton;

    static void Describe(engine::content::Schema<MatchStatsPopup>& s);

    void Awake() override;
    void OnDestroy() override;
    // Reads the match's tally afresh: what the screen shows is the match as it ended.
    void OnEnable() override;

    // Shows the stats popup of this scene over the result popup on show.
    static void OpenOverResult();

    // In the order shown: the tower, the skills by id, then the field the boss's death cleared.
    const std::vector<TowerDefense::SourceStats>& Sources() const { return stats_.sources; }
    const TowerDefense::MatchStats& Stats() const { return stats_; }
    int Page() const { return page_; }
    int PageCount() const;
    void ShowPage(int page);

private:
    void Bind(const engine::WeakRef<engine::Button>& button, std::function<void()> action);

    TowerDefense::MatchStats stats_;
    int page_ = 0;
    struct Binding {
        engine::WeakRef<engine::Button> button;
        int listener = 0;
    };
    std::vector<Binding> bindings_;
};

// The button on a result popup that opens the stats screen.
class MatchStatsButton : public engine::Behaviour {
public:
    static void Describe(engine::content::Schema<MatchStatsButton>& s);

    void Awake() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};

// Game seconds with two decimals, as the simulator prints them: "151.23 s".
std::string FormatMatchSeconds(double seconds);

}  // namespace Quarlow::UI
