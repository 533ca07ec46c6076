#pragma once

#include <functional>

// A rewarded video ad service as the game asks for it: the match end's double reward and the
// shop's ad-priced items. The ad manager fills it with the mediation service; until one is
// installed, a desktop default with no ad loaded answers. Per thread, like every service.
class RewardedAds {
public:
    using Action = std::function<void()>;

    virtual ~RewardedAds() = default;

    // An ad is loaded and Show would play it.
    virtual bool IsReady() const = 0;
    // Plays an ad. `onReward` runs if and when the player earns the reward; `onClosed` runs once
    // the ad is gone, earned or not (also at once when there is no ad). Both run on the main
    // thread; either may be empty.
    virtual void Show(Action onReward, Action onClosed) = 0;

    // The installed service, else the desktop default.
    static RewardedAds& Current();
    // nullptr goes back to the default. The service must outlive its installation.
    static void Install(RewardedAds* ads);
    static bool IsInstalled();
};

// A stand-in whose ad the caller finishes by hand: tests (and headless play) decide whether the
// player watched to the end.
class ScriptedRewardedAds : public RewardedAds {
public:
    bool ready = true;
    int shows = 0;

    bool IsReady() const override { return ready; }
    // Without a ready ad it behaves like the service: no reward, closed at once.
    void Show(Action onReward, Action onClosed) override;

    bool IsPlaying() const { return playing_; }
    // The player watched to the end: the reward, then the close.
    void Finish();
    // The player closed the ad early: only the close.
    void Skip();

private:
    bool playing_ = false;
    Action onReward_;
    Action onClosed_;
};
