/*
 * Lets the player ask for a replay to be kept and shows the answer. A click sends
 * SaveReplayRequestedEvent, and the answer comes back as ReplaySavedEvent, which OnEvent turns
 * into a label and a button state. OnEnable resets both for the next showing, and answers are
 * heard just while the component is enabled.
 */
#include "ui/SaveReplayButton.h"

#include "core/GameEventManager.h"
#include "engine/GameObject.h"
#include "engine/content/Schema.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::UI {

void SaveReplayButton::Describe(engine::content::Schema<SaveReplayButton>& s) {
    s.Field("label", &SaveReplayButton::label);
}

void SaveReplayButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([] { SaveReplayRequestedEvent::Trigger(); });
}

void SaveReplayButton::OnEnable() {
    GameEventManager::AddListener<ReplaySavedEvent>(this);
    // A popup shown again is a new match's: the button offers to keep it.
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->interactable = true;
    if (engine::Text* text = label.Get()) text->text = "Save replay";
    // Nothing here keeps replays (a headless run): nothing to offer.
    if (!SaveReplayRequestedEvent::Heard())
        if (auto* button = gameObject()->GetComponent<engine::Button>())
            button->interactable = false;
}

void SaveReplayButton::OnDisable() {
    GameEventManager::RemoveListener<ReplaySavedEvent>(this);
}

void SaveReplayButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(listener_);
}

void SaveReplayButton::OnEvent(ReplaySavedEvent e) {
    if (engine::Text* text = label.Get()) text->text = e.saved ? "Replay saved" : "Not saved";
    // A failed save leaves the button pressable for another try; a successful one locks it until
    // the next OnEnable.
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->interactable = !e.saved;
}

}  // namespace Quarlow::UI
