#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

// One hint panel of the tutorial: a spotlight frame that closes in from the whole screen onto the
// element the hint is about, and the operations its buttons run on the tutorial manager.
class TutorialItemUI : public engine::Behaviour {
public:
    static constexpr float FRAME_MARGIN = 50;
    static constexpr float FRAME_SECONDS = 0.5f;

    engine::WeakRef<engine::RectTransform> buttonObject;
    engine::WeakRef<engine::RectTransform> targetTutorialObject;
    bool isTimer = false;
    float offTimer = 5;

    // The hint's own button, and the target's button if it has one, run these in order: the
    // manager's operation names, or "Hide" to put this panel away.
    engine::WeakRef<engine::Button> actionButton;
    std::vector<std::string> actions;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void RunActions();
    // Where the frame is heading and how far the shrink has come (0 to 1).
    engine::Vec2 FrameAim() const { return aim_; }
    float FrameProgress() const { return FRAME_SECONDS > 0 ? shrink_ / FRAME_SECONDS : 1; }

private:
    void Listen(engine::Button* button);

    engine::Vec2 from_{};
    engine::Vec2 aim_{};
    float shrink_ = FRAME_SECONDS;
    std::vector<std::pair<engine::WeakRef<engine::Button>, int>> listeners_;
};

}  // namespace Quarlow::UI
