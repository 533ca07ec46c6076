/*
 * Keeps the gold total of a match, sends coins flying to the counter and closes the match as won
 * or lost. EarnGoldAt adds to the total at once; the coin is decoration, and its landing only
 * pulses the icon and redraws the text. WinGame and LoseGame report to analytics, fill the result
 * popup from that total and open it. From then on a rewarded ad can lead to GrantDoubleReward,
 * which pays the total to the player and refills the popup.
 */
#include "ui/IngameGoldUI.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/Saturating.h"
#include "engine/tween/Tweens.h"
#include "progress/WallClock.h"
#include "services/Analytics.h"
#include "services/RewardedAds.h"
#include "ui/IngameFloatingGoldUI.h"
#include "ui/LosePopup.h"
#include "ui/PopupManager.h"
#include "ui/UiPlacement.h"
#include "ui/VictoryPopup.h"

namespace Quarlow::UI {

namespace {
// Analytics names of the match end.
constexpr const char* COIN = "coin";
constexpr const char* GAME_WIN = "game_win";
constexpr const char* ENDLESS = "endless";
constexpr const char* GOLD_COLLECT = "gold_collect";
constexpr const char* MAP_ID = "map_id";
constexpr const char* TUTORIAL_LEVEL = "Tutorial";

// A part second counts as a whole one: 61.2 becomes 62.
int RoundedUpSeconds(double seconds) {
    return static_cast<int>(std::ceil(seconds));
}

int CurrentLevelId() {
    const auto* data = TowerDefense::GameData::Instance.Get();
    return data ? data->CurrentLevelId : 0;
}

bool IsEndless() {
    const auto* data = TowerDefense::GameData::Instance.Get();
    return data && data->SelectedMode == TowerDefense::GameMode::Endless;
}
}  // namespace

thread_local engine::WeakRef<IngameGoldUI> IngameGoldUI::Instance;

void IngameGoldUI::Awake() {
    // A second counter removes itself while the first is alive, so Instance and the match view
    // stay on the first. A reference to a counter already gone does not block the new one.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(this);
        return;
    }
    Instance = this;
    TowerDefense::MatchGoldView::Current = this;
}

void IngameGoldUI::Start() {
    goldEarned = 0;
    startTime = WallClock::Now();
    ShowGold();
    // One failure ends the filling, since the remaining coins would come from the same template.
    for (int i = 0; i < PRE_FILLED_COINS; ++i)
        if (!CreateCoin()) break;
}

void IngameGoldUI::ShowGold() {
    if (engine::Text* text = goldCoinText.Get()) text->text = std::to_string(goldEarned);
}

// Makes a coin, adds the coin component if the template lacks it, and enters it in the pool.
// Returns null when the object cannot be made, so callers must check.
IngameFloatingGoldUI* IngameGoldUI::CreateCoin() {
    engine::GameObject* obj =
        CreatePooledHidden(floatingGoldObject, floatingPoolTransform.Get(), gameObject()->name());
    if (!obj) return nullptr;
    IngameFloatingGoldUI* coin = obj->GetComponent<IngameFloatingGoldUI>();
    if (!coin) coin = obj->AddComponent<IngameFloatingGoldUI>();
    floatingGoldPool.emplace_back(coin);
    return coin;
}

// Reuses the first living coin that is not flying and makes a new one when there is none.
// PRE_FILLED_COINS is therefore a starting size, not a cap: with 20 coins in the air the next kill
// adds a 21st.
IngameFloatingGoldUI* IngameGoldUI::TakeCoin() {
    for (const auto& entry : floatingGoldPool)
        if (IngameFloatingGoldUI* coin = entry.Get(); coin && !coin->IsFlying()) return coin;
    return CreateCoin();
}

void IngameGoldUI::EarnGoldAt(engine::Vec3 goldEarnLocation, int goldEarn) {
    if (goldEarn <= 0) return;
    if (IngameFloatingGoldUI* coin = TakeCoin()) {
        // The flight starts from where the coin stands, so it must be placed before Initialization
        // starts the tween.
        PlaceAtWorldPoint(coin->gameObject(), goldEarnLocation);
        engine::GameObject* icon = coinUITransform.Get();
        // Without an icon the coin flies to the counter's own object.
        engine::Vec2 target = icon ? CanvasPointOf(icon) : CanvasPointOf(gameObject());
        coin->Initialization(target, this);
    }
    // Counted even when no coin could be had; the saturating add keeps a huge total from
    // overflowing.
    goldEarned = SaturatingAdd(goldEarned, goldEarn);
    ShowGold();
}

void IngameGoldUI::UpdateGold() {
    if (engine::GameObject* icon = coinUITransform.Get()) {
        // Coins can land closer together than the half second a pulse takes; stopping the old
        // pulse keeps two from fighting over the scale.
        engine::Tweens::Kill(icon);
        engine::Transform& t = icon->transform();
        engine::Tweens::NewSequence()
            .Append(engine::Tweens::Scale(t, 1.1f, 0.25f))
            .Append(engine::Tweens::Scale(t, 1.0f, 0.25f));
    }
    ShowGold();
}

std::vector<TowerDefense::LevelReward> IngameGoldUI::BuildReward() const {
    return {TowerDefense::LevelReward(ItemType::gold, goldEarned)};
}

double IngameGoldUI::MatchSeconds() const {
    return std::chrono::duration<double>(WallClock::Now() - startTime).count();
}

namespace {
// Stores what it finds in the authored reference, so later calls skip the search. While nothing is
// found the reference stays empty and the next call searches again.
template <class P>
P* FindResultPopup(engine::WeakRef<P>& authored, PopupType type) {
    if (!authored)
        if (const PopupManager* popups = PopupManager::Instance.Get())
            if (engine::GameObject* obj = popups->FindPopup(type))
                authored = obj->GetComponentInChildren<P>(true);
    return authored.Get();
}
}  // namespace

VictoryPopup* IngameGoldUI::FindVictoryPopup() {
    return FindResultPopup(victoryPopup, PopupType::Victory);
}

LosePopup* IngameGoldUI::FindLosePopup() {
    return FindResultPopup(losePopup, PopupType::Lose);
}

void IngameGoldUI::SetWinStar(int starWin) {
    if (VictoryPopup* popup = FindVictoryPopup()) popup->SetStar(starWin);
}

void IngameGoldUI::WinGame() {
    isWinGame = true;
    matchEnded_ = true;
    AnalyticsSink& analytics = Analytics::Sink();
    analytics.ResourceEvent(ResourceFlow::Source, COIN, static_cast<float>(goldEarned), GAME_WIN,
                            GOLD_COLLECT);
    // Level 0, which is also the answer when there is no game data, is reported under the
    // tutorial's name.
    int levelId = CurrentLevelId();
    analytics.ProgressionEvent(ProgressionStatus::Complete,
                               levelId == 0 ? TUTORIAL_LEVEL : std::to_string(levelId), "",
                               RoundedUpSeconds(MatchSeconds()));
    // The popup is filled before it is opened, so it comes up with its rewards in place.
    if (VictoryPopup* popup = FindVictoryPopup()) popup->Initialization(BuildReward());
    if (PopupManager* popups = PopupManager::Instance.Get())
        popups->OpenPopupEnum(PopupType::Victory, true);
}

void IngameGoldUI::LoseGame() {
    isWinGame = false;
    matchEnded_ = true;
    AnalyticsSink& analytics = Analytics::Sink();
    int score = RoundedUpSeconds(MatchSeconds());
    // An endless run ends here too, and is reported as complete with its length in seconds as the
    // score; a campaign level is reported as failed.
    if (IsEndless()) {
        analytics.ProgressionEvent(ProgressionStatus::Complete, ENDLESS, "", score);
        analytics.ResourceEvent(ResourceFlow::Source, COIN, static_cast<float>(goldEarned), ENDLESS,
                                GOLD_COLLECT);
    } else {
        std::string level = std::to_string(CurrentLevelId());
        analytics.ProgressionEvent(ProgressionStatus::Fail, level, "", score);
        analytics.ResourceEvent(ResourceFlow::Source, COIN, static_cast<float>(goldEarned),
                                GAME_WIN, GOLD_COLLECT);
        analytics.ProgressionEvent(ProgressionStatus::Fail, level, MAP_ID, std::nullopt);
    }
    if (LosePopup* popup = FindLosePopup()) popup->Initialization(BuildReward());
    if (PopupManager* popups = PopupManager::Instance.Get())
        popups->OpenPopupEnum(PopupType::Lose, true);
}

void IngameGoldUI::DoubleRewardAdWatch() {
    // Once the reward has been doubled, no further ad is shown.
    if (rewardDoubled_) return;
    // The ad may answer after this scene is gone.
    engine::WeakRef<IngameGoldUI> self(this);
    RewardedAds::Current().Show(
        [self] {
            if (IngameGoldUI* gold = self.Get()) gold->GrantDoubleReward();
        },
        {});
}

void IngameGoldUI::GrantDoubleReward() {
    // One doubling per match, however often the service reports the reward.
    if (rewardDoubled_) return;
    rewardDoubled_ = true;
    // Only the extra share is paid, while the popup shows the whole: with 120 gold earned the
    // player gets 120 here and the popup reads 240, as the kills already paid the first 120.
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->Gold = SaturatingAdd(player->Gold, goldEarned);
    const std::vector<TowerDefense::LevelReward> doubled = {
        TowerDefense::LevelReward(ItemType::gold, SaturatingAdd(goldEarned, goldEarned))};
    // The casts give both branches the same type, which the conditional operator needs; isWinGame
    // still tells which popup the match ended with.
    ResultPopup* popup = isWinGame ? static_cast<ResultPopup*>(FindVictoryPopup())
                                   : static_cast<ResultPopup*>(FindLosePopup());
    if (!popup) return;
    popup->Initialization(doubled);
    popup->DisableAdButton();
}

}  // namespace Quarlow::UI
