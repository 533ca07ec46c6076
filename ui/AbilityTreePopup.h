#pragma once

#include <vector>

#include "core/AbilityTreeData.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

class AbilityTreeGroup;
class AbilityTreeObjectUI;

// The ability tree page of the main menu: the groups of entries, built the first time the page
// shows, and the detail area with the buy button of the entry last tapped.
class AbilityTreePopup : public engine::Behaviour {
public:
    engine::WeakRef<engine::GameObject> abilityTransform;
    engine::content::TemplateRef abilityGroup;
    // The game data's tree when not authored here.
    const TowerDefense::AbilityTreeDataList* abilityTree = nullptr;
    std::vector<engine::WeakRef<AbilityTreeGroup>> groupList;
    engine::WeakRef<engine::Text> abilityDetailText;
    engine::WeakRef<engine::Text> abilityPriceText;
    engine::WeakRef<AbilityTreeObjectUI> selectedAbilityUI;
    engine::WeakRef<engine::LayoutGroup> horizontalLayout;
    engine::WeakRef<engine::GameObject> boughtButtonObject;
    engine::WeakRef<engine::GameObject> priceButtonObject;
    // The buy button inside priceButtonObject.
    engine::WeakRef<engine::Button> buyButton;
    bool isInit = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void Build();
    // Shrinks the groups (never past their authored size) to the tree's area when it changed.
    void FitTree();
    void UpdateAbilityDetail(const TowerDefense::AbilityTreeData* abilityTreeData,
                             AbilityTreeObjectUI* abilityTreeObjectUI);
    void BuyAbility();

    // The entry made for this id, or null.
    AbilityTreeObjectUI* EntryOf(int abilityId) const;
    // " 12.5" for 12.5: the shortest form that reads back as the same number.
    static std::string AmountText(float amount);

private:
    int buyListener_ = 0;
    // The groups' size as a fraction of the authored one, and the area it was fitted to.
    float fit_ = 1;
    engine::Vec2 fittedTo_{};
};

}  // namespace Quarlow::UI
