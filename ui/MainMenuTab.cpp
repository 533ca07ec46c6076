/*
 * Ties a menu tab's button to its page and its two looks. A press does not open the tab directly:
 * it goes to the menu manager's OpenTab, which closes the listed tabs and then calls TabOpen on
 * this one.
 */
#include "ui/MainMenuTab.h"

#include "ui/MainMenuUIManager.h"

namespace Quarlow::UI {

namespace {

void Show(const engine::WeakRef<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* o = obj.Get()) o->SetActive(shown);
}

}  // namespace

void MainMenuTab::Awake() {
    if (engine::Button* button = tabButton.Get())
        listener_ = button->onClick.AddListener([this] { OpenThisTabObject(); });
}

void MainMenuTab::OnDestroy() {
    if (engine::Button* button = tabButton.Get()) button->onClick.RemoveListener(listener_);
}

void MainMenuTab::OpenThisTabObject() {
    if (MainMenuUIManager* menu = MainMenuUIManager::Instance.Get()) menu->OpenTab(this);
}

void MainMenuTab::TabOpen() {
    Show(tabObject, true);
    Show(activeTab, true);
    Show(inactiveTab, false);
}

void MainMenuTab::TabClose() {
    Show(tabObject, false);
    Show(activeTab, false);
    Show(inactiveTab, true);
}

// The active look stands for the open state, so a tab without one reads as closed.
bool MainMenuTab::IsOpen() const {
    const engine::GameObject* active = activeTab.Get();
    return active && active->activeSelf();
}

}  // namespace Quarlow::UI
