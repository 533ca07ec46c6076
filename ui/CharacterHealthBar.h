#pragma once

#include <string>

#include "battle/FightViews.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"

namespace Quarlow::TowerDefense {
class Character;
class SubTower;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// One floating health bar, lent by a pool to a character. Hidden means free: a hidden bar
// forgets its owner and goes back to its pool.
class CharacterHealthBar : public engine::Behaviour, public TowerDefense::HealthBarView {
public:
    engine::WeakRef<engine::GameObject> healthBarObject;
    engine::WeakRef<engine::Image> characterHealthBar;
    engine::WeakRef<TowerDefense::Character> character;
    // World units above the character's position.
    float healthBarCorrection = 1;
    // World units between the top of the owner's body box and its bar.
    static constexpr float HEAD_ROOM = 0.3f;
    // The bar belongs to a sub-tower, which places it itself.
    bool isTowerHealth = false;
    engine::WeakRef<TowerDefense::SubTower> tower;
    // Which side the bar's owner is on, told by shape as well as colour: a mark beside the bar
    // (a shield for the player's side, a skull for monsters) and the fill's sprite.
    engine::WeakRef<engine::Image> sideMark;
    std::string allyMarkSprite = "hp_mark_ally";
    std::string foeMarkSprite = "hp_mark_foe";
    std::string allyFillSprite = "hp_bar_fill_ally";
    std::string foeFillSprite = "hp_bar_fill_foe";

    void Initialization(TowerDefense::Character* characterData);
    // A sub-tower's bar sits at `spawnPos` (a world point) with no correction.
    void Initialization(TowerDefense::SubTower* subTower, engine::Vec3 spawnPos);
    void FixedUpdate() override;
    void OnDisable() override;

    bool IsShown() const override;
    void Show() override;
    void Hide() override;
    // Still lent to this character: not hidden and not reused by another one since.
    bool IsLentTo(const TowerDefense::Character* owner) const override;
    bool IsLentTo(const TowerDefense::SubTower* owner) const override;
    void MoveToWorldPoint(engine::Vec3 world);

private:
    void ShowSide(bool foe);
    void FollowCharacter(TowerDefense::Character& owner);
};

}  // namespace Quarlow::UI
