#include "services/AdManager.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"

thread_local engine::WeakRef<AdManager> AdManager::Instance;

void AdManager::Awake() {
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    // Without an ad service there is no ad account to read the settings of.
    if (AdProvider::IsInstalled()) {
        const auto settings = BuildSettings::Current();
        _rewardAdUnitId = settings->RewardAdUnitId;
        adPlatform = settings->AdPlatform;
    }
    // A service installed by hand (a test's scripted ads) stays in force.
    if (!RewardedAds::IsInstalled()) RewardedAds::Install(this);
    provider_ = &AdProvider::Current();
    provider_->Initialize(this);
    RewardAdCall();
}

void AdManager::OnDestroy() {
    // This object already reads as destroyed through its own handle, so the comparison is on
    // the address: a manager torn down with its world must still leave no service pointing at it.
    if (!Instance.RefersTo(this)) return;
    Instance.Reset();
    if (&RewardedAds::Current() == this) RewardedAds::Install(nullptr);
    // A provider that answers later must not reach a destroyed manager.
    if (provider_ && &AdProvider::Current() == provider_) provider_->Initialize(nullptr);
}

float AdManager::RetryDelay(int failures) {
    return static_cast<float>(1 << std::clamp(failures, 0, MAX_RETRY_EXPONENT));
}

void AdManager::RewardAdCall() {
    if (provider_) provider_->LoadRewardedAd(_rewardAdUnitId);
}

void AdManager::ShowAdsReward(std::function<void()> rewardCallback) {
    Show(std::move(rewardCallback), {});
}

void AdManager::Show(Action onReward, Action onClosed) {
    // The latest request replaces a pending one: only its caller is rewarded.
    rewardAction = std::move(onReward);
    closedAction_ = std::move(onClosed);
    onShow_ = true;
    if (provider_) provider_->ShowRewardedAd(_rewardAdUnitId);
}

void AdManager::OnRewardedAdLoaded() {
    _rewardRetryAttempt = 0;
    loaded_ = true;
}

void AdManager::OnRewardedAdLoadFailed(const std::string& reason) {
    loaded_ = false;
    ++_rewardRetryAttempt;
    const float delay = RetryDelay(_rewardRetryAttempt);
    if (_rewardRetryAttempt == 1)
        engine::Log::Info("Rewarded ad failed to load (" + reason + "); retrying with back-off");
    // Game time: the wait does not run down while the game is paused.
    CancelInvoke(RETRY_ACTION);
    Invoke(RETRY_ACTION, delay, [this] { RewardAdCall(); });
}

void AdManager::OnRewardedAdDisplayed() {
    loaded_ = false;
    // A fresh ad loads while this one plays.
    RewardAdCall();
}

void AdManager::OnRewardedAdDisplayFailed(const std::string& reason) {
    engine::Log::Info("Rewarded ad could not be shown (" + reason + "); no reward is given");
    loaded_ = false;
    rewardAction = nullptr;
    Closed();
    RewardAdCall();
}

void AdManager::OnRewardedAdHidden() {
    Closed();
}

void AdManager::OnRewardedAdReceivedReward() {
    // One reward per show: a repeated report, or one with no ad on show, pays nothing.
    if (!onShow_) return;
    std::function<void()> action = std::move(rewardAction);
    rewardAction = nullptr;
    if (action) action();
}

void AdManager::OnRewardedAdRevenuePaid(const AdImpression& impression) {
    Analytics::Sink().NamedEvent(AD_IMPRESSION, {{"ad_platform", adPlatform},
                                                 {"ad_source", impression.networkName},
                                                 {"ad_unit_name", impression.adUnitId},
                                                 {"ad_format", impression.adFormat},
                                                 {"value", impression.revenue},
                                                 {"currency", std::string("USD")}});
}

void AdManager::Closed() {
    onShow_ = false;
    rewardAction = nullptr;
    Action closed = std::move(closedAction_);
    closedAction_ = nullptr;
    if (closed) closed();
}
