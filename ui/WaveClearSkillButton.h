#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

class WaveClearPopup;

// A choice button offering a slot skill (new or its next level). Pressing it takes the skill.
class WaveClearSkillButton : public engine::Behaviour {
public:
    engine::WeakRef<engine::Text> skillName;
    engine::WeakRef<engine::Text> skillDesc;
    engine::WeakRef<engine::Text> skillLevel;
    engine::WeakRef<engine::Image> skillIcon;
    engine::WeakRef<engine::Image> skillLevelBorder;
    engine::WeakRef<WaveClearPopup> popup;
    TowerDefense::SkillData* skill = nullptr;
    // The linked stat boost's icon, shown on skills that can be combined.
    engine::WeakRef<engine::Image> combinedSkillSprite;
    engine::WeakRef<engine::GameObject> combineSKill;

    void Awake() override;
    void OnDestroy() override;

    void Initialization(TowerDefense::SkillData* skillData);
    void UpdateSkillUI(int skillId);
    void AddSkillToTower();

private:
    int clickListener_ = 0;
};

}  // namespace Quarlow::UI
