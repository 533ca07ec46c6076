#pragma once

#include <vector>

#include "battle/FightViews.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "ui/TextDamageUI.h"

namespace Quarlow::TowerDefense {
class Character;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The damage-number service: 10 numbers made on the first frame and reused; a new one is made
// only when every number is shown.
class TextDamageManager : public engine::Behaviour, public TowerDefense::DamageNumbers {
public:
    static constexpr int PRE_FILLED_NUMBERS = 10;
    static thread_local engine::WeakRef<TextDamageManager> Instance;

    std::vector<engine::WeakRef<TextDamageUI>> textDamagePool;
    engine::content::TemplateRef textDamageObject;
    engine::WeakRef<engine::GameObject> textDamageTransform;

    void Awake() override;
    void Start() override;
    // The number now showing `damage` over the character; it stays hidden when the character is
    // missing or inactive. Null only when no number can be made.
    // None while the player has damage numbers turned off.
    TextDamageUI* GetTextBar(TowerDefense::Character* characterData, int damage) override;

private:
    TextDamageUI* CreateNumber();
};

}  // namespace Quarlow::UI
