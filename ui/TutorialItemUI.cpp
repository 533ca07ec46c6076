/*
 * Drives one tutorial hint. Awake attaches RunActions to the hint's own button and to the
 * target's, Start works out where the frame begins and ends, and Update closes it in and counts
 * down the optional timer. OnDestroy detaches the listeners, which capture this and must not
 * outlive the panel.
 */
#include "ui/TutorialItemUI.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Time.h"
#include "ui/TutorialManager.h"

namespace Quarlow::UI {

void TutorialItemUI::Awake() {
    Listen(actionButton.Get());
    if (engine::RectTransform* target = targetTutorialObject.Get())
        Listen(target->gameObject()->GetComponent<engine::Button>());
}

void TutorialItemUI::Listen(engine::Button* button) {
    if (!button) return;
    const int id = button->onClick.AddListener([this] { RunActions(); });
    listeners_.emplace_back(engine::WeakRef<engine::Button>(button), id);
}

void TutorialItemUI::OnDestroy() {
    for (auto& [button, id] : listeners_)
        if (engine::Button* b = button.Get()) b->onClick.RemoveListener(id);
    listeners_.clear();
}

void TutorialItemUI::RunActions() {
    // A press on the pointed-at element counts only while the hint is on show.
    if (!gameObject()->activeInHierarchy()) return;
    TutorialManager* manager = TutorialManager::Instance.Get();
    for (const std::string& action : actions) {
        if (action == "Hide") {
            // Hiding does not end the loop, so actions listed after "Hide" still run.
            gameObject()->SetActive(false);
        } else if (!manager || !manager->RunOperation(action)) {
            engine::Log::Warning("Tutorial hint " + gameObject()->name() + " has no operation " +
                                 action);
        }
    }
}

void TutorialItemUI::Start() {
    engine::RectTransform* frame = buttonObject.Get();
    if (!frame) return;
    const engine::RectTransform* target = targetTutorialObject.Get();
    if (target) {
        frame->SetScreenPosition(target->rect().center());
        aim_ = target->size() + engine::Vec2{FRAME_MARGIN, FRAME_MARGIN};
    } else {
        // Read before sizeDelta is overwritten below; without a target the frame closes in to its
        // own authored size.
        aim_ = frame->size();
    }
    const engine::Canvas* canvas = gameObject()->GetComponentInParent<engine::Canvas>();
    from_ = canvas ? canvas->layoutResolution() : engine::Vec2{1920, 1080};
    frame->sizeDelta = from_;
    shrink_ = 0;
}

void TutorialItemUI::Update() {
    // Real time, so that the frame closes in while the match is paused.
    if (engine::RectTransform* frame = buttonObject.Get(); frame && shrink_ < FRAME_SECONDS) {
        shrink_ = std::min(FRAME_SECONDS, shrink_ + engine::Time::unscaledDeltaTime());
        // From 1920x1080 towards 300x150, a frame 0.25 seconds in is at progress 0.5 and measures
        // 1110x615.
        frame->sizeDelta = from_ + (aim_ - from_) * FrameProgress();
    }
    if (isTimer) {
        // This countdown uses game time, unlike the frame, so it stands still while the match is
        // paused.
        offTimer -= engine::Time::deltaTime();
        if (offTimer <= 0) {
            isTimer = false;
            gameObject()->SetActive(false);
        }
    }
}

}  // namespace Quarlow::UI
