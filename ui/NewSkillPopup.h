#pragma once

#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// After a won level: the skills that the next level unlocks, shown over the victory popup.
class NewSkillPopup : public BasePopup {
public:
    // Template of a NewSkillItem.
    engine::content::TemplateRef newSkillItem;
    engine::Transform* newSkillTransform = nullptr;
    // Hides just this notice: the victory popup under it, its layer and the pause stay.
    engine::WeakRef<engine::Button> closeButton;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void CloseThisPopup();

private:
    int closeListener_ = 0;
};

}  // namespace Quarlow::UI
