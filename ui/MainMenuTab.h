#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// One tab of the main menu: its page and the two looks of its button.
class MainMenuTab : public engine::Behaviour {
public:
    engine::WeakRef<engine::GameObject> tabObject;
    engine::WeakRef<engine::GameObject> activeTab;
    engine::WeakRef<engine::GameObject> inactiveTab;
    // The tab's own button; pressing it opens this tab.
    engine::WeakRef<engine::Button> tabButton;

    void Awake() override;
    void OnDestroy() override;

    void OpenThisTabObject();
    void TabOpen();
    void TabClose();
    bool IsOpen() const;

private:
    int listener_ = 0;
};

}  // namespace Quarlow::UI
