#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "ui/BasePopup.h"

namespace Quarlow::TowerDefense {
struct SkillData;
class TowerManager;
class MonsterSpawner;
}  // namespace Quarlow::TowerDefense

namespace Quarlow::UI {

// The level-up choice: pauses the fight and offers three picks, slot skills and stat boosts
// first, one-time picks after. Its buttons are named "SkillButton1".."SkillButton3" in the
// order of usedSkillData, so that a player policy can read the offers and press one by name.
class WaveClearPopup : public BasePopup {
public:
    static constexpr int BUTTON_COUNT = 3;

    engine::content::TemplateRef statsButton;
    engine::content::TemplateRef skillButton;
    engine::Transform* buttonTransform = nullptr;
    engine::WeakRef<TowerDefense::TowerManager> towerManager;
    engine::WeakRef<TowerDefense::MonsterSpawner> monsterSpawner;
    // The skills on show, in button order.
    std::vector<TowerDefense::SkillData*> usedSkillData;

    void OnEnable() override;
    void OnDisable() override;

    // The offers of one opening, in the order they are drawn.
    std::vector<TowerDefense::SkillData*> DrawOffers() const;
    void SpawnButton(const std::vector<TowerDefense::SkillData*>& skills);
    void ClosePopup();

    // "SkillButton1" for index 0.
    static std::string ButtonName(std::size_t index);
    // The skill behind button `index` (0-based), or null.
    TowerDefense::SkillData* OfferAt(std::size_t index) const;
    // Closes every popup from a button of the choice (or just the choice without a manager).
    static void CloseAll(engine::GameObject* from);
    // The next opening shows the offers on show now instead of drawing new ones.
    void KeepOffersForNextOpening() { keepOffers_ = true; }

private:
    void RemoveButtons();

    bool keepOffers_ = false;
};

}  // namespace Quarlow::UI
