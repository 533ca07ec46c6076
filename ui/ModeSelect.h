#pragma once

#include "core/GameMode.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

class ModeSelect;

// One mode of the menu (campaign or endless): its picture and its play button.
class ModeSelectTab : public engine::Behaviour {
public:
    engine::WeakRef<engine::Image> modeImage;
    std::string activeSprite;
    std::string inactiveSprite;
    engine::WeakRef<ModeSelect> modeSelect;
    TowerDefense::GameMode currentMode = TowerDefense::GameMode::Campaign;
    engine::WeakRef<engine::GameObject> modeGameObjectPlayButton;
    // The tab's own button.
    engine::WeakRef<engine::Button> modeButton;

    void Awake() override;
    void OnDestroy() override;

    // The tab's button: the endless tab stays shut while endless mode is locked.
    void SelectMode();
    void ModeSelected(bool isSelect);

private:
    int listener_ = 0;
};

// The choice between campaign and endless; campaign on its first frame.
class ModeSelect : public engine::Behaviour {
public:
    engine::WeakRef<ModeSelectTab> campaignTab;
    engine::WeakRef<ModeSelectTab> endlessTab;

    void Start() override;
    void SelectMode(TowerDefense::GameMode selectedMode);
};

// Endless mode opens once a campaign level with an id above 10 has been won.
bool IsEndlessUnlocked();

}  // namespace Quarlow::UI
