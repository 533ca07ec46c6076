#pragma once

#include "core/GameEventListener.h"
#include "core/ReplayEvents.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class Text;
namespace content {
template <class T>
class Schema;
}
}  // namespace engine

namespace Quarlow::UI {

// The result popups' "Save replay": asks whoever keeps replays (the window) to keep the match
// just played, and shows the answer on its label. Where nothing can keep one (a headless run) it
// cannot be pressed.
class SaveReplayButton : public engine::Behaviour, public GameEventListener<ReplaySavedEvent> {
public:
    static void Describe(engine::content::Schema<SaveReplayButton>& s);

    engine::WeakRef<engine::Text> label;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEvent(ReplaySavedEvent e) override;

private:
    int listener_ = 0;
};

}  // namespace Quarlow::UI
