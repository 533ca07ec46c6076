#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// One star with its lit and dark looks.
class CampaignStarItem : public engine::Behaviour {
public:
    engine::WeakRef<engine::GameObject> activeStar;
    engine::WeakRef<engine::GameObject> inactiveStar;

    void ActiveStar(bool isActive);
    bool IsLit() const;
};

// One of the three star conditions of the selected level: its star and its text.
class CampaignStarCondion : public engine::Behaviour {
public:
    engine::WeakRef<CampaignStarItem> campaignStar;
    engine::WeakRef<engine::Text> starConditionText;

    void Initialization(const std::string& condition, bool isUnlocked);
};

}  // namespace Quarlow::UI
