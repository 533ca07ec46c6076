#pragma once

#include <string>
#include <vector>

#include "core/ItemType.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "match/LevelReward.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::UI {

// One row of a reward list: the currency's icon and the amount.
class LevelRewardUI : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> rewardText;
    engine::WeakRef<engine::Image> rewardImage;

    static void Describe(engine::content::Schema<LevelRewardUI>& s);

    void Initialization(ItemType itemType, int amount);

    // Replaces every row under `parent` with one row from `rowTemplate` per reward, in list
    // order. Logs (once per call) and leaves no rows when the template cannot be made.
    static void FillRows(engine::GameObject* parent,
                         const engine::content::TemplateRef& rowTemplate,
                         const std::vector<TowerDefense::LevelReward>& rewards,
                         const std::string& owner);
};

}  // namespace Quarlow::UI
