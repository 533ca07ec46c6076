/*
 * Runs one pooled damage number from its first hit until it hides. Initialization claims it for a
 * character, ExtraDamage adds later hits, and Update hides it when the timer runs out. Being
 * active is what marks a number as taken, so hiding it is also what frees it for reuse.
 */
#include "ui/TextDamageUI.h"

#include <string>

#include "battle/Character.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "ui/UiPlacement.h"

namespace Quarlow::UI {

namespace {
bool Present(const TowerDefense::Character* c) {
    return c && c->gameObject()->activeInHierarchy();
}
}  // namespace

bool TextDamageUI::IsShown() const {
    return gameObject()->activeSelf();
}

bool TextDamageUI::IsShowingFor(const TowerDefense::Character* owner) const {
    return owner && IsShown() && character.Get() == owner;
}

void TextDamageUI::SetText(const std::string& text) {
    if (engine::Text* t = damageText.Get()) t->text = text;
}

bool TextDamageUI::PlaceOver(TowerDefense::Character& owner) {
    engine::Vec3 p =
        owner.targetPoint ? owner.targetPoint->position() : owner.transform().position();
    return PlaceAtWorldPoint(gameObject(), {p.x, p.y + healthBarCorrection, p.z});
}

void TextDamageUI::Initialization(TowerDefense::Character* characterData, int damage) {
    // Returning before any change leaves the number hidden and so still free in the pool.
    if (!Present(characterData)) return;
    dam = damage;
    character = characterData;
    SetText(std::to_string(dam));
    PlaceOver(*characterData);
    timer = 0;
    gameObject()->SetActive(true);
}

void TextDamageUI::ExtraDamage(int extraDam) {
    timer = 0;
    // A number showing 30 that gets 12 more reads 42, and its full display time starts again.
    dam += extraDam;
    SetText(std::to_string(dam));
    TowerDefense::Character* owner = character.Get();
    if (!Present(owner)) {
        gameObject()->SetActive(false);
        return;
    }
    PlaceOver(*owner);
}

void TextDamageUI::Update() {
    timer += engine::Time::deltaTime();
    if (timer < damTimer) return;
    timer = 0;
    SetText("0");
    gameObject()->SetActive(false);
}

}  // namespace Quarlow::UI
