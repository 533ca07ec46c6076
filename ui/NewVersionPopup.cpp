/*
 * Binds the update button to OpenMarket, which opens the download address and then quits the
 * application.
 */
#include "ui/NewVersionPopup.h"

#include "core/StaticValue.h"
#include "engine/Application.h"
#include "services/BuildSettings.h"

namespace Quarlow::UI {

void NewVersionPopup::Awake() {
    if (engine::Button* button = updateButton.Get())
        binding_ = button->onClick.AddListener([this] { OpenMarket(); });
}

void NewVersionPopup::OnDestroy() {
    // The binding stays -1 until Awake has added a listener, so there is nothing to remove before
    // that.
    if (engine::Button* button = updateButton.Get(); button && binding_ >= 0)
        button->onClick.RemoveListener(binding_);
    binding_ = -1;
}

std::string NewVersionPopup::MarketAddress() {
    const std::string& page = BuildSettings::Current()->DownloadPageAddress;
    if (!page.empty()) return page;
    return "market://details?id=" + std::string(TowerDefense::STATIC_VALUE::ANDROID_APP_ID);
}

void NewVersionPopup::OpenMarket() {
    engine::Application::OpenURL(MarketAddress());
    engine::Application::Quit();
}

}  // namespace Quarlow::UI
