#pragma once

#include "engine/Transform.h"
#include "engine/content/References.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// After a won level: the skills that the next level unlocks.
class NewSkillPopup : public BasePopup {
public:
    // Template of a NewSkillItem.
    engine::content::TemplateRef newSkillItem;
    engine::Transform* newSkillTransform = nullptr;

    void OnEnable() override;
};

}  // namespace Quarlow::UI
