#pragma once

#include "core/SkillIconView.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
struct SkillData;
}

namespace Quarlow::UI {

// One icon of the selected-skills strip: the skill's level, and for a slot skill a reload shown
// on its own game-time timer that holds still while the slot is stunned.
class SelectedSkill : public engine::Behaviour, public TowerDefense::SkillIconView {
public:
    int SkillId = 0;
    engine::WeakRef<engine::Image> skillIcon;
    engine::WeakRef<engine::Image> levelTextBorderImage;
    // Filled to the reload still to run; hidden when there is none.
    engine::WeakRef<engine::Image> cooldownImage;
    engine::WeakRef<engine::Text> levelText;
    int currentLevel = 0;
    float cooldownTimer = 0;
    float stunTimer = 0;
    float timer = 0;
    bool isCooldown = false;

    void Start() override;
    void Update() override;

    void Initialization(const TowerDefense::SkillData* skill);
    void StartCooldown(float cooldownTime) override;
    void IsSpawn() override;
    void IsStunned(float stunDuration) override;
    int IconSkillId() const override { return SkillId; }
    void UpgradeLevel();

    // A level text with its border: "MAX" past the highest level, in the game-wide colours.
    static void ShowLevel(engine::Text* text, engine::Image* border, int level);

private:
    void ShowCooldown(bool shown);
};

}  // namespace Quarlow::UI
