#include "services/RewardedAds.h"

#include <utility>

#include "engine/Log.h"

namespace {

// The desktop has no ad mediation: there is never an ad to show.
class NoRewardedAds : public RewardedAds {
public:
    bool IsReady() const override { return false; }
    void Show(Action /*onReward*/, Action onClosed) override {
        engine::Log::Info("No rewarded ad is loaded on this platform; no reward is given");
        if (onClosed) onClosed();
    }
};

thread_local RewardedAds* installed = nullptr;

}  // namespace

RewardedAds& RewardedAds::Current() {
    thread_local NoRewardedAds fallback;
    return installed ? *installed : fallback;
}

void RewardedAds::Install(RewardedAds* ads) {
    installed = ads;
}

bool RewardedAds::IsInstalled() {
    return installed != nullptr;
}

void ScriptedRewardedAds::Show(Action onReward, Action onClosed) {
    ++shows;
    if (!ready) {
        if (onClosed) onClosed();
        return;
    }
    // A new request replaces the pending one: only the latest caller is rewarded.
    playing_ = true;
    onReward_ = std::move(onReward);
    onClosed_ = std::move(onClosed);
}

void ScriptedRewardedAds::Finish() {
    if (!playing_) return;
    playing_ = false;
    Action reward = std::move(onReward_);
    Action closed = std::move(onClosed_);
    if (reward) reward();
    if (closed) closed();
}

void ScriptedRewardedAds::Skip() {
    if (!playing_) return;
    playing_ = false;
    onReward_ = nullptr;
    Action closed = std::move(onClosed_);
    if (closed) closed();
}
