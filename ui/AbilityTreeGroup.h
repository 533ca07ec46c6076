#pragma once

#include <vector>

#include "core/AbilityTreeData.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/RectTransform.h"

namespace Quarlow::UI {

class AbilityTreeObjectUI;
class AbilityTreePopup;

// Where an entry of the page sits.
struct AbilityTransform {
    int AbilityId = 0;
    engine::WeakRef<engine::RectTransform> AbilityUITransform;
};

// One column of the ability tree page.
class AbilityTreeGroup : public engine::Behaviour {
public:
    static constexpr float ENTRY_SPACING = 20;

    engine::content::TemplateRef abilityObject;
    std::vector<engine::WeakRef<AbilityTreeObjectUI>> spawnAbility;
    std::vector<AbilityTransform> previousTree;
    const TowerDefense::AbilityTree* abilityTrees = nullptr;
    engine::WeakRef<AbilityTreePopup> abilityTreePopup;
    bool isFirst = false;

    void IsFirst() { isFirst = true; }
    // Makes one entry per authored entry, named after it; returns where each one sits.
    std::vector<AbilityTransform> Initialization(const TowerDefense::AbilityTree* entries,
                                                 AbilityTreePopup* popup,
                                                 const std::vector<AbilityTransform>& previous);
    void InitUI();
};

}  // namespace Quarlow::UI
