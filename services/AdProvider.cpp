/*
 * Chooses the ad provider for the calling thread and implements two of them. The fallback answers
 * a load or a show with a failure inside the call. The scripted one records a load and waits for
 * AnswerLoad, then ShowRewardedAd turns the loaded ad into a playing one and Finish ends it.
 */
#include "services/AdProvider.h"

namespace {

// No mediation on this platform: every load fails.
class NoAdProvider : public AdProvider {
public:
    void Initialize(AdProviderListener* listener) override { listener_ = listener; }
    void LoadRewardedAd(const std::string&) override {
        if (listener_) listener_->OnRewardedAdLoadFailed("no ad service on this platform");
    }
    void ShowRewardedAd(const std::string&) override {
        if (listener_) listener_->OnRewardedAdDisplayFailed("no ad service on this platform");
    }

private:
    AdProviderListener* listener_ = nullptr;
};

// Per thread and not owned: installing on one thread leaves the others on their own fallback.
thread_local AdProvider* installed = nullptr;

}  // namespace

AdProvider& AdProvider::Current() {
    thread_local NoAdProvider fallback;
    return installed ? *installed : fallback;
}

void AdProvider::Install(AdProvider* provider) {
    installed = provider;
}

bool AdProvider::IsInstalled() {
    return installed != nullptr;
}

void ScriptedAdProvider::LoadRewardedAd(const std::string&) {
    ++loads;
    loadPending_ = true;
}

void ScriptedAdProvider::ShowRewardedAd(const std::string&) {
    ++shows;
    if (!listener) return;
    // A refused show changes neither flag, so an ad already playing can still be finished.
    if (!loaded || playing) {
        listener->OnRewardedAdDisplayFailed(playing ? "an ad is on show" : "no ad is loaded");
        return;
    }
    // The flags change before the callback, so a listener calling back in sees this ad as already
    // used up.
    loaded = false;
    playing = true;
    listener->OnRewardedAdDisplayed();
}

void ScriptedAdProvider::AnswerLoad(bool ok) {
    if (!loadPending_ || !listener) return;
    loadPending_ = false;
    loaded = ok;
    if (ok)
        listener->OnRewardedAdLoaded();
    else
        listener->OnRewardedAdLoadFailed("scripted failure");
}

void ScriptedAdProvider::Finish(bool watchedToTheEnd) {
    if (!playing || !listener) return;
    playing = false;
    if (watchedToTheEnd) listener->OnRewardedAdReceivedReward();
    listener->OnRewardedAdHidden();
}

void ScriptedAdProvider::PayRevenue(const AdImpression& impression) {
    if (listener) listener->OnRewardedAdRevenuePaid(impression);
}
