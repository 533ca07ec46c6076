#pragma once

#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "match/LevelReward.h"
#include "ui/BasePopup.h"

namespace engine::content {
template <class T>
class Schema;
}  // namespace engine::content

namespace Quarlow::UI {

// What the victory and defeat popups share: the reward rows, the double-reward ad button and
// the buttons that leave the match.
class ResultPopup : public BasePopup {
public:
    engine::WeakRef<engine::GameObject> rewardsTransform;
    engine::content::TemplateRef rewardObject;
    engine::WeakRef<engine::GameObject> adButtonObject;
    // Authored bindings; a popup without one of them simply lacks that way out.
    engine::WeakRef<engine::Button> nextLevelButton;
    engine::WeakRef<engine::Button> restartButton;
    engine::WeakRef<engine::Button> mainMenuButton;

    static void Describe(engine::content::Schema<ResultPopup>& s);

    void Awake() override;
    void OnDestroy() override;

    // Rebuilt on every call: the doubled reward replaces the first.
    void Initialization(const std::vector<TowerDefense::LevelReward>& levelRewards);
    void DisableAdButton();
    void WatchAd();
    // Live reward rows, in order.
    int RewardRowCount() const;

private:
    struct Binding {
        engine::WeakRef<engine::Button> button;
        int listener = 0;
    };
    void Bind(const engine::WeakRef<engine::Button>& button, std::function<void()> action);
    std::vector<Binding> bindings_;
};

}  // namespace Quarlow::UI
