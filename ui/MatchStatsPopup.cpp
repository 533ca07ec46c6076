/*
 * Shows a finished match's numbers as a paged table. Enabling the popup copies the current tally
 * into `stats_`, orders its sources, fills the header texts and ends in ShowPage, which works from
 * that copy until the next enabling. The page buttons go through ShowPage too, so clamping, bar
 * scaling and button states are settled in one place. MatchStatsButton, on a result popup, opens
 * the screen through PopupManager. Listeners are added in Awake and taken off in OnDestroy by
 * their stored ids.
 */
#include "ui/MatchStatsPopup.h"

#include <algorithm>
#include <cstdio>

#include "core/DamageLedger.h"
#include "engine/GameObject.h"
#include "engine/content/Schema.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

using TowerDefense::DamageLedger;
using TowerDefense::MatchStats;
using TowerDefense::MatchTally;
using TowerDefense::SourceStats;

// snprintf is bounded by the buffer, so an enormous value is cut short rather than written past
// the end. 151.234 gives "151.23 s".
std::string FormatMatchSeconds(double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f s", seconds);
    return buf;
}

namespace {

constexpr float DEAD_END_ALPHA = 0.35f;

// Tower first, the cleared field last: the ledger's own order puts the field before the tower.
int ShownOrder(int source) {
    // Sources ranked 1 compare as equal, so their order among themselves is left to the stable
    // sort in OnEnable.
    if (source == 0) return 0;
    if (source == DamageLedger::FIELD_CLEARED) return 2;
    return 1;
}

// An unset reference or a destroyed text is passed over, so a layout may leave out a text.
void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

// The test on `full` avoids dividing by zero when no source scored in that column; the bar is then
// empty. 30 against a largest of 120 fills 0.25.
void SetBar(const engine::WeakRef<engine::Image>& fill, double value, double full) {
    if (engine::Image* image = fill.Get()) image->SetFillAmount(full > 0 ? value / full : 0);
}

// A page button shows only when there are pages, and fades where it leads nowhere.
void SetPageButton(const engine::WeakRef<engine::Button>& button, bool shown, bool leads) {
    // The button's own object is switched, so its state is set even while it is hidden.
    engine::Button* b = button.Get();
    if (!b) return;
    b->gameObject()->SetActive(shown);
    b->interactable = leads;
    if (auto* image = b->gameObject()->GetComponent<engine::Image>())
        image->color.a = leads ? 1.0f : DEAD_END_ALPHA;
}

}  // namespace

// The strings are the names content uses for these slots; they are separate from the C++ names and
// do not follow a rename of a member.
void MatchStatsRow::Describe(engine::content::Schema<MatchStatsRow>& s) {
    s.Field("icon", &MatchStatsRow::icon);
    s.Field("nameText", &MatchStatsRow::nameText);
    s.Field("damageFill", &MatchStatsRow::damageFill);
    s.Field("damageText", &MatchStatsRow::damageText);
    s.Field("hitsFill", &MatchStatsRow::hitsFill);
    s.Field("hitsText", &MatchStatsRow::hitsText);
    s.Field("killsFill", &MatchStatsRow::killsFill);
    s.Field("killsText", &MatchStatsRow::killsText);
}

void MatchStatsRow::Show(const SourceStats& source, const Scale& scale) {
    if (engine::Image* image = icon.Get()) image->sprite = source.icon;
    std::string name = source.name;
    // Only an ASCII lower-case first letter is raised: 'f' (102) becomes 'F' (70). Digits,
    // capitals and the bytes of multi-byte characters stay as they are. The empty test must come
    // first, and the change is made on a copy because the source is const.
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 32);
    SetText(nameText, name);
    SetText(damageText, std::to_string(source.damage));
    SetText(hitsText, std::to_string(source.hits));
    SetText(killsText, std::to_string(source.kills));
    // Damage is a long long, hence the explicit casts; the int columns convert by themselves.
    SetBar(damageFill, static_cast<double>(source.damage), static_cast<double>(scale.damage));
    SetBar(hitsFill, source.hits, scale.hits);
    SetBar(killsFill, source.kills, scale.kills);
}

void MatchStatsPopup::Describe(engine::content::Schema<MatchStatsPopup>& s) {
    s.Field("rows", &MatchStatsPopup::rows);
    s.Field("timeText", &MatchStatsPopup::timeText);
    s.Field("goldText", &MatchStatsPopup::goldText);
    s.Field("towerLevelText", &MatchStatsPopup::towerLevelText);
    s.Field("killsText", &MatchStatsPopup::killsText);
    s.Field("pageText", &MatchStatsPopup::pageText);
    s.Field("previousButton", &MatchStatsPopup::previousButton);
    s.Field("nextButton", &MatchStatsPopup::nextButton);
    s.Field("closeButton", &MatchStatsPopup::closeButton);
}

// Stores the listener id beside the button so that OnDestroy can undo exactly what was added. A
// missing button adds no entry.
void MatchStatsPopup::Bind(const engine::WeakRef<engine::Button>& button,
                           std::function<void()> action) {
    if (engine::Button* b = button.Get())
        bindings_.push_back({button, b->onClick.AddListener(std::move(action))});
}

void MatchStatsPopup::Awake() {
    // The lambdas read `page_` at the click, not now, and need no range test because ShowPage
    // clamps the result.
    Bind(previousButton, [this] { ShowPage(page_ - 1); });
    Bind(nextButton, [this] { ShowPage(page_ + 1); });
    // Only this popup goes: the result popup under it stays open and paused.
    Bind(closeButton, [this] { Close(); });
}

// The listeners hold `this`, so they must go before the popup does. A button destroyed earlier
// yields null and is skipped.
void MatchStatsPopup::OnDestroy() {
    for (const Binding& binding : bindings_)
        if (engine::Button* button = binding.button.Get())
            button->onClick.RemoveListener(binding.listener);
    bindings_.clear();
}

void MatchStatsPopup::OnEnable() {
    // Resetting first means that without a current tally the screen shows default values, not the
    // previous match's.
    stats_ = MatchStats{};
    if (const MatchTally* tally = MatchTally::Current.Get()) stats_ = tally->Snapshot();
    // Stability matters: sources of equal rank keep the order the snapshot gave them.
    std::stable_sort(stats_.sources.begin(), stats_.sources.end(),
                     [](const SourceStats& a, const SourceStats& b) {
                         return ShownOrder(a.source) < ShownOrder(b.source);
                     });
    SetText(timeText, FormatMatchSeconds(stats_.seconds));
    SetText(goldText, std::to_string(stats_.gold));
    SetText(towerLevelText, std::to_string(stats_.towerLevel));
    SetText(killsText, std::to_string(stats_.kills));
    // Comes last because it reads the sorted sources.
    ShowPage(0);
}

int MatchStatsPopup::PageCount() const {
    // Counting at least one row per page keeps the division below valid when no slots are set.
    const int perPage = std::max<int>(1, static_cast<int>(rows.size()));
    const int count = static_cast<int>(stats_.sources.size());
    // Rounds up: 7 sources on 3 rows give (7 + 2) / 3 = 3 pages. No sources would give 0, raised
    // to 1 so that the upper bound of the clamp in ShowPage never falls below 0.
    return std::max(1, (count + perPage - 1) / perPage);
}

void MatchStatsPopup::ShowPage(int page) {
    page_ = std::clamp(page, 0, PageCount() - 1);
    MatchStatsRow::Scale scale;
    // The maxima run over the whole match, not just this page, so bar lengths stay comparable from
    // page to page.
    for (const SourceStats& s : stats_.sources) {
        scale.damage = std::max(scale.damage, s.damage);
        scale.hits = std::max(scale.hits, s.hits);
        scale.kills = std::max(scale.kills, s.kills);
    }
    // With 4 slots, page 1 starts at source 4.
    const std::size_t first = static_cast<std::size_t>(page_) * rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        MatchStatsRow* row = rows[i].Get();
        // A missing slot still takes up its index, so the later rows keep their sources.
        if (!row) continue;
        const bool used = first + i < stats_.sources.size();
        // On the last page the slots past the end are hidden, and Show is not called for them.
        row->gameObject()->SetActive(used);
        if (used) row->Show(stats_.sources[first + i], scale);
    }
    SetText(pageText, std::to_string(page_ + 1) + "/" + std::to_string(PageCount()));
    // With a single page the buttons and the page number are hidden together.
    const bool paged = PageCount() > 1;
    SetPageButton(previousButton, paged, page_ > 0);
    SetPageButton(nextButton, paged, page_ + 1 < PageCount());
    if (engine::Text* t = pageText.Get()) t->gameObject()->SetActive(paged);
}

void MatchStatsPopup::OpenOverResult() {
    if (PopupManager* popups = PopupManager::Instance.Get())
        popups->OpenPopupEnum(PopupType::MatchStats, false);
}

void MatchStatsButton::Describe(engine::content::Schema<MatchStatsButton>&) {}

// The listener captures nothing, so it does not depend on this object's lifetime; its id is kept
// for removal in OnDestroy.
void MatchStatsButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([] { MatchStatsPopup::OpenOverResult(); });
}

void MatchStatsButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(listener_);
}

}  // namespace Quarlow::UI
