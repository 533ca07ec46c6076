#pragma once

#include <chrono>
#include <vector>

#include "battle/FightViews.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "match/LevelReward.h"

namespace Quarlow::UI {

class IngameFloatingGoldUI;
class LosePopup;
class VictoryPopup;

// The match's gold counter and the one place a match is closed: it totals the gold of the kills
// (the tower credits the player itself), flies a coin from each kill to the counter, and at the
// end reports the match and opens the result popup.
class IngameGoldUI : public engine::Behaviour, public TowerDefense::MatchGoldView {
public:
    static constexpr int PRE_FILLED_COINS = 20;
    static thread_local engine::WeakRef<IngameGoldUI> Instance;

    engine::WeakRef<engine::Text> goldCoinText;
    engine::content::TemplateRef floatingGoldObject;
    engine::WeakRef<engine::GameObject> floatingPoolTransform;
    // The counter's coin icon: where coins fly to and what pulses when one lands.
    engine::WeakRef<engine::GameObject> coinUITransform;
    std::vector<engine::WeakRef<IngameFloatingGoldUI>> floatingGoldPool;
    int goldEarned = 0;
    // The scene's result popups; found through the popup manager when not authored.
    engine::WeakRef<VictoryPopup> victoryPopup;
    engine::WeakRef<LosePopup> losePopup;
    bool isWinGame = false;
    std::chrono::system_clock::time_point startTime{};

    void Awake() override;
    void Start() override;

    void EarnGoldAt(engine::Vec3 goldEarnLocation, int goldEarn) override;
    int EarnedGold() const override { return goldEarned; }
    // Stars of the won match (1 to 3), kept in the victory popup.
    void SetWinStar(int starWin) override;
    void WinGame() override;
    void LoseGame() override;
    // The result popups' ad button: a completed rewarded ad pays the match's gold once more.
    void DoubleRewardAdWatch();
    // A coin landed.
    void UpdateGold();

    // The reward of the match: one entry of the gold collected.
    std::vector<TowerDefense::LevelReward> BuildReward() const;
    // Wall-clock seconds since the match started.
    double MatchSeconds() const;
    // WinGame or LoseGame has run in this match.
    bool HasMatchEnded() const override { return matchEnded_; }
    bool IsRewardDoubled() const { return rewardDoubled_; }

private:
    IngameFloatingGoldUI* TakeCoin();
    IngameFloatingGoldUI* CreateCoin();
    void ShowGold();
    VictoryPopup* FindVictoryPopup();
    LosePopup* FindLosePopup();
    void GrantDoubleReward();

    bool matchEnded_ = false;
    bool rewardDoubled_ = false;
};

}  // namespace Quarlow::UI
