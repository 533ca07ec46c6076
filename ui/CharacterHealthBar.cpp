/*
 * Binds a pooled bar to one owner, a character or a sub-tower, and refreshes its fill on each
 * fixed step until that owner is gone or out of health. Both Initialization overloads store the
 * owner, pick the side's sprites, place the bar and show it. Hiding the bar ends the loan, because
 * deactivating the object leads to OnDisable, which clears the owner. A character's bar is moved
 * along with it on every step, while a sub-tower's bar is only refilled.
 */
#include "ui/CharacterHealthBar.h"

#include <algorithm>

#include "engine/physics/BoxCollider.h"

#include "battle/Character.h"
#include "battle/Monster.h"
#include "battle/SubTower.h"
#include "core/FrameDisplay.h"
#include "ui/UiPlacement.h"

namespace Quarlow::UI {

bool CharacterHealthBar::IsShown() const {
    return gameObject()->activeSelf();
}

void CharacterHealthBar::Show() {
    gameObject()->SetActive(true);
}

void CharacterHealthBar::Hide() {
    gameObject()->SetActive(false);
}

bool CharacterHealthBar::IsLentTo(const TowerDefense::Character* owner) const {
    return owner && IsShown() && character.Get() == owner;
}

bool CharacterHealthBar::IsLentTo(const TowerDefense::SubTower* owner) const {
    return owner && IsShown() && isTowerHealth && tower.Get() == owner;
}

void CharacterHealthBar::MoveToWorldPoint(engine::Vec3 world) {
    PlaceAtWorldPoint(gameObject(), world);
}

void CharacterHealthBar::FollowCharacter(TowerDefense::Character& owner) {
    // A bar's place is read by nothing but the screen.
    if (!FrameDisplay::Shown()) return;
    engine::Vec3 p = owner.transform().position();
    // Above the head: a figure taller than the authored correction (a boss) gets its bar over
    // its body's box, not across its face.
    float above = healthBarCorrection;
    // With the correction at 1, a body box whose top is 2.5 above the position puts the bar at 2.5
    // + 0.3 = 2.8; a top at 0.5 gives 0.8, so the correction of 1 wins.
    if (const auto* body = owner.gameObject()->GetComponent<engine::BoxCollider>())
        above = std::max(above, body->bounds().max.y - p.y + HEAD_ROOM);
    MoveToWorldPoint({p.x, p.y + above, p.z});
}

void CharacterHealthBar::ShowSide(bool foe) {
    if (engine::Image* mark = sideMark.Get()) mark->sprite = foe ? foeMarkSprite : allyMarkSprite;
    if (engine::Image* fill = characterHealthBar.Get())
        fill->sprite = foe ? foeFillSprite : allyFillSprite;
}

void CharacterHealthBar::Initialization(TowerDefense::Character* characterData) {
    if (!characterData) return;
    character = characterData;
    // The pools lend one kind of bar to both sides.
    ShowSide(dynamic_cast<TowerDefense::Monster*>(characterData) != nullptr);
    FollowCharacter(*characterData);
    Show();
    if (engine::GameObject* visible = healthBarObject.Get()) visible->SetActive(true);
}

void CharacterHealthBar::Initialization(TowerDefense::SubTower* subTower, engine::Vec3 spawnPos) {
    if (!subTower) return;
    tower = subTower;
    isTowerHealth = true;
    ShowSide(false);
    MoveToWorldPoint(spawnPos);
    Show();
    if (engine::GameObject* visible = healthBarObject.Get()) visible->SetActive(true);
}

namespace {
// Both operands are cast so that 30 of 40 gives 0.75 rather than the 0 of integer division. A
// maximum of zero or less gives an empty bar instead of a division by zero.
float Fraction(int health, int maxHealth) {
    return maxHealth > 0 ? static_cast<float>(health) / static_cast<float>(maxHealth) : 0.0f;
}
}  // namespace

void CharacterHealthBar::FixedUpdate() {
    if (isTowerHealth) {
        const TowerDefense::SubTower* owner = tower.Get();
        // The weak reference is read anew on each step, so an owner destroyed since the last one
        // is noticed here before its stats are touched.
        if (!owner || owner->TowerStats().Health <= 0) {
            Hide();
            return;
        }
        if (engine::Image* fill = characterHealthBar.Get())
            fill->SetFillAmount(
                Fraction(owner->TowerStats().Health, owner->TowerStats().MaxHealth));
        return;
    }
    TowerDefense::Character* owner = character.Get();
    if (!owner || owner->Health() <= 0) {
        Hide();
        return;
    }
    if (engine::Image* fill = characterHealthBar.Get())
        fill->SetFillAmount(Fraction(owner->Health(), owner->MaxHealth()));
    FollowCharacter(*owner);
}

void CharacterHealthBar::OnDisable() {
    character.Reset();
    tower.Reset();
    // The character overload of Initialization does not clear this flag. Left set, it would send a
    // bar reused for a character down the tower branch of FixedUpdate, which would find no tower
    // and hide it.
    isTowerHealth = false;
}

}  // namespace Quarlow::UI
