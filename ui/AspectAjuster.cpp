#include "ui/AspectAjuster.h"

#include <bit>
#include <cstdint>

#include "core/ComfortSettings.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "ui/InterfaceScale.h"
#include "ui/ScreenOnly.h"

void AspectAjuster::Awake() {
    CheckAspectRatio();
    Quarlow::UI::ApplyInterfaceScale(world());
}

void AspectAjuster::LateUpdate() {
    if (Quarlow::UI::DropUnshownFrameCall(*this, engine::World::CALLS_LATE_UPDATE)) return;
    if (!screen_) screen_ = &world().System<engine::Screen>();
    // The player may change the interface scale at any time (the settings popup). A scale up to
    // 100 % is the one number on the screen, so while that number stands there is nothing to do;
    // a larger one also depends on the scene's screens and is worked out each time.
    const int wanted = ComfortSettings::Current().interfaceScale;
    if (wanted != appliedScale_ || wanted > 100 ||
        std::bit_cast<std::uint32_t>(screen_->wantedInterfaceScale()) !=
            std::bit_cast<std::uint32_t>(static_cast<float>(wanted) / 100.0f)) {
        Quarlow::UI::ApplyInterfaceScale(world());
        appliedScale_ = wanted;
    }
    if (screen_->width() != checkedWidth_ || screen_->height() != checkedHeight_)
        CheckAspectRatio();
}

void AspectAjuster::CheckAspectRatio() {
    if (!scaler.Get()) scaler = gameObject()->GetComponent<engine::Canvas>();
    engine::Canvas* canvas = scaler.Get();
    if (!canvas || canvas->referenceResolution.x <= 0 || canvas->referenceResolution.y <= 0) return;
    const engine::Screen& screen = world().System<engine::Screen>();
    checkedWidth_ = screen.width();
    checkedHeight_ = screen.height();
    const double screenShape = static_cast<double>(screen.width()) / screen.height();
    const double referenceShape =
        static_cast<double>(canvas->referenceResolution.x) / canvas->referenceResolution.y;
    canvas->matchWidthOrHeight = screenShape > referenceShape ? 1.0f : 0.0f;
}
