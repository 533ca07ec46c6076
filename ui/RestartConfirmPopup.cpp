/*
 * Binds the restart button to RestartScene, which asks for the gameplay scene to be loaded
 * asynchronously.
 */
#include "ui/RestartConfirmPopup.h"

#include <string>

#include "core/StaticValue.h"
#include "engine/World.h"

namespace Quarlow::UI {

void RestartConfirmPopup::Awake() {
    if (engine::Button* button = restartButton.Get())
        binding_ = button->onClick.AddListener([this] { RestartScene(); });
}

void RestartConfirmPopup::OnDestroy() {
    // A binding of -1 means that no listener was added; it is put back afterwards so that nothing
    // is removed twice.
    if (engine::Button* button = restartButton.Get(); button && binding_ >= 0)
        button->onClick.RemoveListener(binding_);
    binding_ = -1;
}

void RestartConfirmPopup::RestartScene() {
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE));
}

}  // namespace Quarlow::UI
