#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "services/AdProvider.h"
#include "services/RewardedAds.h"

// Keeps one rewarded ad loaded from the installed ad provider, shows it on request and runs the
// caller's reward action when the provider reports the reward earned. While it lives it is the
// game's RewardedAds service. One instance for the whole run; it survives scene changes.
class AdManager : public engine::Behaviour, public RewardedAds, public AdProviderListener {
public:
    static thread_local engine::WeakRef<AdManager> Instance;
    static constexpr int MAX_RETRY_EXPONENT = 6;
    static constexpr const char* RETRY_ACTION = "RewardAdCall";
    static constexpr const char* AD_IMPRESSION = "ad_impression";

    // From the build settings when the manager is made.
    std::string _rewardAdUnitId = "rewarded";
    std::string adPlatform = "house";
    int _rewardRetryAttempt = 0;
    std::function<void()> rewardAction;

    void Awake() override;
    void OnDestroy() override;

    void ShowAdsReward(std::function<void()> rewardCallback);
    void RewardAdCall();
    // Seconds of game time before the next load after `failures` failed loads in a row.
    static float RetryDelay(int failures);

    // RewardedAds.
    bool IsReady() const override { return loaded_; }
    void Show(Action onReward, Action onClosed) override;

    // AdProviderListener.
    void OnRewardedAdLoaded() override;
    void OnRewardedAdLoadFailed(const std::string& reason) override;
    void OnRewardedAdDisplayed() override;
    void OnRewardedAdDisplayFailed(const std::string& reason) override;
    void OnRewardedAdClicked() override {}
    void OnRewardedAdHidden() override;
    void OnRewardedAdReceivedReward() override;
    void OnRewardedAdRevenuePaid(const AdImpression& impression) override;

private:
    void Closed();

    AdProvider* provider_ = nullptr;
    bool loaded_ = false;
    bool onShow_ = false;
    Action closedAction_;
};
