#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

// A choice button offering a stat boost; it also shows the slot skills the boost combines with.
class WaveClearStatsButton : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> statsName;
    engine::WeakRef<engine::Text> statsDesc;
    engine::WeakRef<engine::Text> statsLevel;
    engine::WeakRef<engine::Image> statsIcon;
    engine::WeakRef<engine::Image> statsLevelBorder;
    TowerDefense::SkillData* skill = nullptr;
    engine::Transform* combineTransform = nullptr;
    // Template of a WaveClearCombineIcon.
    engine::content::TemplateRef combineObject;
    engine::WeakRef<engine::GameObject> combineParent;

    void Awake() override;
    void OnDestroy() override;

    void Initialization(TowerDefense::SkillData* skillData);
    void ActiveSkill();

private:
    int clickListener_ = 0;
};

}  // namespace Quarlow::UI
