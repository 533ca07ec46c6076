#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "services/AdProvider.h"

namespace Quarlow::UI {

// The house ad on show: a full-window panel that counts down on real time (the game is paused
// under it) and pays only when it has run to its end and is then closed.
class HouseAdPanel : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> countdownText;
    engine::WeakRef<engine::Button> closeButton;
    engine::WeakRef<engine::Text> closeText;
    float seconds = 15;

    // Set by the provider: runs once, with whether the ad ran to its end.
    std::function<void(bool watched)> onClosed;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Starts the countdown from `duration` seconds.
    void Play(float duration);
    float Remaining() const { return remaining_; }
    bool Finished() const { return remaining_ <= 0; }
    void CloseAd();

private:
    void Report(bool watched);
    void ShowTexts();

    float remaining_ = 0;
    int closeListener_ = 0;
    bool reported_ = false;
};

// The desktop's ad provider: our own ad, shown in the game's look. Loading fails the number of
// times the build settings ask before it succeeds, so the back-off can be seen.
class HouseAdProvider : public AdProvider {
public:
    static constexpr const char* TEMPLATE = "ui/house_ad";
    static constexpr const char* NETWORK = "house";
    static constexpr const char* FORMAT = "REWARDED";

    // From the build settings.
    HouseAdProvider();

    void Initialize(AdProviderListener* listener) override { listener_ = listener; }
    void LoadRewardedAd(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;

    HouseAdPanel* OnShow() const { return panel_.Get(); }

private:
    AdProviderListener* listener_ = nullptr;
    int failuresLeft_ = 0;
    float seconds_ = 15;
    bool loaded_ = false;
    std::string unit_;
    engine::WeakRef<HouseAdPanel> panel_;
};

}  // namespace Quarlow::UI
