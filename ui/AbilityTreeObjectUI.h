#pragma once

#include <vector>

#include "core/AbilityTreeData.h"
#include "core/Events.h"
#include "core/GameEventListener.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

class AbilityTreePopup;

// One entry of the ability tree page: its name, icon, lock and sub-level markers; a tap shows it
// in the page's detail area, and the detail area's buy button buys it.
class AbilityTreeObjectUI : public engine::Behaviour,
                            public GameEventListener<UnlockNewAbilityEvent> {
public:
    engine::WeakRef<engine::Image> abilityIcon;
    engine::WeakRef<engine::Image> abilityBackground;
    engine::WeakRef<engine::Text> abilityNameText;
    const TowerDefense::AbilityTreeData* abilityTreeData = nullptr;
    bool isLocked = true;
    engine::WeakRef<engine::GameObject> lockObject;
    engine::WeakRef<AbilityTreePopup> abilityTreePopup;
    engine::WeakRef<engine::Button> buttonObject;
    engine::content::TemplateRef subAbilityObject;
    engine::WeakRef<engine::GameObject> subTransform;
    std::vector<engine::WeakRef<engine::Image>> subLevelObject;
    engine::Sequence rotateIconSeq;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Initialization(const TowerDefense::AbilityTreeData* data, AbilityTreePopup* popup);
    void CheckLockAbility();
    void Clicked();
    void Unclicked();
    void BuyAbility();
    // The first `reached` markers take the reached picture, the rest the open one.
    void UpdateSubLevels(int reached);
    bool IsClicked() const { return clicked_; }

    void OnEvent(UnlockNewAbilityEvent e) override;

    static constexpr float WOBBLE_DEGREES = 4;

private:
    int listener_ = 0;
    bool clicked_ = false;
};

}  // namespace Quarlow::UI
