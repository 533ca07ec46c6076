#include "ui/BasePopup.h"

#include "engine/GameObject.h"

namespace Quarlow::UI {

bool BasePopup::IsOpen() const {
    return gameObject()->activeSelf();
}

void BasePopup::Open() {
    gameObject()->SetActive(true);
}

void BasePopup::Close() {
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::UI
