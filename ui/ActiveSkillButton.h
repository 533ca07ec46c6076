#pragma once

#include "battle/FightViews.h"
#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Tower;
struct HeroData;
struct SkillData;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The hero's skill button: ready at the start of the match, then cooling down for the skill's
// cooldown (game time) after every use.
class ActiveSkillButton : public engine::Behaviour, public TowerDefense::HeroSkillButtonView {
public:
    engine::WeakRef<engine::Image> iconSkill;
    engine::WeakRef<engine::Image> skillCooldown;
    engine::WeakRef<TowerDefense::Tower> tower;
    engine::Color activeColor{1, 1, 1, 1};
    engine::Color inactiveColor{0.4f, 0.4f, 0.4f, 1};
    const TowerDefense::SkillData* skill = nullptr;
    // Seconds since the last use.
    float timer = 0;
    bool canUseSkill = false;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void Initialization(const TowerDefense::HeroData* data) override;
    void UseActiveSkill();

private:
    int clickListener_ = 0;
};

}  // namespace Quarlow::UI
