#pragma once

#include <string>

// One ad's revenue as the mediation service reports it.
struct AdImpression {
    std::string adUnitId;
    std::string networkName;
    std::string adFormat;
    double revenue = 0;
};

// What the ad service tells its client, on the main thread.
class AdProviderListener {
public:
    virtual ~AdProviderListener() = default;
    virtual void OnRewardedAdLoaded() = 0;
    virtual void OnRewardedAdLoadFailed(const std::string& reason) = 0;
    virtual void OnRewardedAdDisplayed() = 0;
    virtual void OnRewardedAdDisplayFailed(const std::string& reason) = 0;
    virtual void OnRewardedAdClicked() = 0;
    virtual void OnRewardedAdHidden() = 0;
    virtual void OnRewardedAdReceivedReward() = 0;
    virtual void OnRewardedAdRevenuePaid(const AdImpression& impression) = 0;
};

// A rewarded-video mediation service. A provider may answer inside a call or on a later frame.
class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual void Initialize(AdProviderListener* listener) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    // Without a loaded ad the provider reports a display failure.
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // The installed provider, else one that never loads an ad.
    static AdProvider& Current();
    // nullptr goes back to the default. The provider must outlive its installation.
    static void Install(AdProvider* provider);
    static bool IsInstalled();
};

// A provider whose answers a test gives by hand.
class ScriptedAdProvider : public AdProvider {
public:
    AdProviderListener* listener = nullptr;
    int loads = 0;
    int shows = 0;
    bool loaded = false;
    bool playing = false;

    void Initialize(AdProviderListener* l) override { listener = l; }
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    // The pending load succeeds or fails.
    void AnswerLoad(bool ok);
    // The ad on show ends: watched to the end (the reward, then hidden) or closed early.
    void Finish(bool watchedToTheEnd);
    void PayRevenue(const AdImpression& impression);
    bool LoadPending() const { return loadPending_; }

private:
    bool loadPending_ = false;
};
