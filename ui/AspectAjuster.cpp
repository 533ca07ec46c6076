#include "ui/AspectAjuster.h"

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "ui/InterfaceScale.h"

void AspectAjuster::Awake() {
    CheckAspectRatio();
    Quarlow::UI::ApplyInterfaceScale(world());
}

void AspectAjuster::LateUpdate() {
    // The player may change the interface scale at any time (the settings popup).
    Quarlow::UI::ApplyInterfaceScale(world());
    const engine::Screen& screen = world().System<engine::Screen>();
    if (screen.width() != checkedWidth_ || screen.height() != checkedHeight_) CheckAspectRatio();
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
