#pragma once

#include <vector>

#include "core/ItemType.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

struct ItemGained {
    ItemType itemType = ItemType::gem;
    int amount = 0;
};

// One row of an item-gained list: the currency's icon and "x" with the amount.
class ItemGainedUI : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> rewardText;
    engine::WeakRef<engine::Image> rewardImage;

    void Initialization(ItemType itemType, int amount);
};

// A list of items received, one row each.
class ItemGainedPopup : public BasePopup {
public:
    engine::WeakRef<engine::GameObject> rewardTransformParent;
    engine::content::TemplateRef rewardObject;

    void Initialization(const std::vector<ItemGained>& listReward);
};

}  // namespace Quarlow::UI
