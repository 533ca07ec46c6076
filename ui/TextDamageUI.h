#pragma once

#include "battle/FightViews.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Character;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// One damage number over a hit character. Hits less than damTimer apart add up in it; it hides
// damTimer seconds after the last one and does not follow the character in between.
class TextDamageUI : public engine::Behaviour, public TowerDefense::DamageNumberView {
public:
    engine::WeakRef<engine::Text> damageText;
    engine::WeakRef<TowerDefense::Character> character;
    // World units above the character's target point.
    float healthBarCorrection = 0.5f;
    float damTimer = 2;
    float timer = 0;
    int dam = 0;

    void Initialization(TowerDefense::Character* characterData, int damage);
    void ExtraDamage(int extraDam) override;
    void Update() override;

    bool IsShown() const;
    // Shown and still showing this character's hits (not reused by another one since).
    bool IsShowingFor(const TowerDefense::Character* owner) const override;

private:
    void SetText(const std::string& text);
    bool PlaceOver(TowerDefense::Character& owner);
};

}  // namespace Quarlow::UI
