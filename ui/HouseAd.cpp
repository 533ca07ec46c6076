/*
 * Plays a house ad made from a content template: the provider answers load and show requests
 * through its listener, and the panel counts down and reports how it ended. One successful load
 * allows one show, which creates the panel, starts its countdown and hands it a callback. Closing
 * or destroying the panel runs that callback, which turns the result into reward and hidden
 * events.
 */
#include "ui/HouseAd.h"

#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/content/ContentDatabase.h"
#include "services/BuildSettings.h"

namespace Quarlow::UI {

void HouseAdPanel::Awake() {
    remaining_ = seconds;
    if (engine::Button* button = closeButton.Get())
        closeListener_ = button->onClick.AddListener([this] { CloseAd(); });
    ShowTexts();
}

void HouseAdPanel::Play(float duration) {
    remaining_ = duration;
    ShowTexts();
}

void HouseAdPanel::Update() {
    if (remaining_ > 0) remaining_ -= engine::Time::unscaledDeltaTime();
    ShowTexts();
}

void HouseAdPanel::ShowTexts() {
    // Rounds up, so 14.2 seconds left reads 15 and the last fraction still reads 1, never 0 before
    // the reward text takes over.
    if (engine::Text* text = countdownText.Get())
        text->text = Finished() ? "Reward earned"
                                : "Reward in " + std::to_string(static_cast<int>(
                                                     std::ceil(std::max(remaining_, 0.0f))));
    if (engine::Text* text = closeText.Get()) text->text = Finished() ? "Collect" : "Skip";
}

void HouseAdPanel::CloseAd() {
    Report(Finished());
    engine::Destroy(gameObject());
}

void HouseAdPanel::OnDestroy() {
    if (engine::Button* button = closeButton.Get()) button->onClick.RemoveListener(closeListener_);
    // Gone with its scene before it was closed: the player did not collect.
    Report(false);
}

void HouseAdPanel::Report(bool watched) {
    // CloseAd reports and then destroys the panel, so OnDestroy reports a second time; the first
    // answer stands.
    if (reported_) return;
    reported_ = true;
    // Moved to a local and cleared before the call, so nothing the callback does to this panel can
    // destroy the function while it runs.
    auto closed = std::move(onClosed);
    onClosed = nullptr;
    if (closed) closed(watched);
}

HouseAdProvider::HouseAdProvider() {
    const auto settings = BuildSettings::Current();
    failuresLeft_ = settings->HouseAdFailedLoads;
    seconds_ = settings->HouseAdSeconds;
}

void HouseAdProvider::LoadRewardedAd(const std::string& adUnitId) {
    if (!listener_) return;
    unit_ = adUnitId;
    // A count of 2 fails two loads and lets the third through; a negative count is not lowered, so
    // loading fails every time.
    if (failuresLeft_ != 0) {
        if (failuresLeft_ > 0) --failuresLeft_;
        loaded_ = false;
        listener_->OnRewardedAdLoadFailed("the house ad is set to fail loading");
        return;
    }
    loaded_ = true;
    listener_->OnRewardedAdLoaded();
}

void HouseAdProvider::ShowRewardedAd(const std::string&) {
    if (!listener_) return;
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!loaded_ || panel_ || !db || !db->HasTemplate(TEMPLATE)) {
        listener_->OnRewardedAdDisplayFailed(!loaded_ ? "no ad is loaded"
                                             : panel_ ? "an ad is on show"
                                                      : "the house ad has no template");
        return;
    }
    engine::GameObject* obj = db->Instantiate(TEMPLATE);
    HouseAdPanel* panel = obj ? obj->GetComponent<HouseAdPanel>() : nullptr;
    if (!panel) {
        if (obj) engine::Destroy(obj);
        listener_->OnRewardedAdDisplayFailed("the house ad template has no HouseAdPanel");
        return;
    }
    // The load is used up here: another show needs another LoadRewardedAd.
    loaded_ = false;
    panel_ = panel;
    panel->Play(seconds_);
    panel->onClosed = [this](bool watched) {
        // Cleared before the listener is told, so a listener that loads and shows again from its
        // callback is not refused because of the old panel.
        panel_.Reset();
        if (!listener_) return;
        if (watched) {
            listener_->OnRewardedAdRevenuePaid({unit_, NETWORK, FORMAT, 0});
            listener_->OnRewardedAdReceivedReward();
        }
        listener_->OnRewardedAdHidden();
    };
    listener_->OnRewardedAdDisplayed();
}

}  // namespace Quarlow::UI
