#pragma once

#include <vector>

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"
#include "ui/PopupDataReceivers.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::UI {

// Lists what a purchase gave; filled by PopupManager::OpenRewardPopup before it opens.
class RewardPopup : public BasePopup, public IRewardPopup {
public:
    engine::content::TemplateRef levelReward;
    engine::WeakRef<engine::GameObject> rewardTransform;
    // Hides just this popup: a purchase made over the victory popup returns to it.
    engine::WeakRef<engine::Button> closeButton;

    static void Describe(engine::content::Schema<RewardPopup>& s);

    void Awake() override;
    void OnDestroy() override;
    void Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards) override;

private:
    int closeListener_ = 0;
};

}  // namespace Quarlow::UI
