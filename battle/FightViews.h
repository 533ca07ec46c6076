#pragma once

#include "core/ItemType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/WeakRef.h"

namespace Quarlow::TowerDefense {

class Character;
class SubTower;
struct HeroData;

// What the fight asks of the match's screen. The fight holds these views and the HUD's widgets
// implement them, so that nothing in the fight knows a widget. A pool or counter of the HUD puts
// itself in `Current` when it becomes the scene's single instance.

// A floating health bar lent by a pool to one character or sub-tower.
class HealthBarView : public engine::ComponentInterface {
public:
    virtual bool IsShown() const = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Still lent to this owner: not hidden and not reused by another one since.
    virtual bool IsLentTo(const Character* owner) const = 0;
    virtual bool IsLentTo(const SubTower* owner) const = 0;
};

// A damage number over a hit character; hits close together add up in it.
class DamageNumberView : public engine::ComponentInterface {
public:
    virtual void ExtraDamage(int extraDam) = 0;
    // Shown and still showing this character's hits.
    virtual bool IsShowingFor(const Character* owner) const = 0;
};

// The bars over monsters.
class MonsterHealthBars : public engine::ComponentInterface {
public:
    static thread_local engine::WeakRef<MonsterHealthBars> Current;
    virtual HealthBarView* GetHealthBar(Character* characterData) = 0;
};

// The bars over the player's summoned units and sub-towers.
class PlayerHealthBars : public engine::ComponentInterface {
public:
    static thread_local engine::WeakRef<PlayerHealthBars> Current;
    virtual HealthBarView* GetHealthBar(Character* characterData) = 0;
    // `spawnPos` is a world point; the sub-tower moves its bar itself afterwards.
    virtual HealthBarView* GetHealthBar(SubTower* subTower, engine::Vec3 spawnPos) = 0;
    virtual void UpdateHealthBar(HealthBarView* towerHealthBar, engine::Vec3 newPos) = 0;
};

// The damage numbers.
class DamageNumbers : public engine::ComponentInterface {
public:
    static thread_local engine::WeakRef<DamageNumbers> Current;
    // The number now showing `damage` over the character; null when none can be made.
    virtual DamageNumberView* GetTextBar(Character* characterData, int damage) = 0;
};

// The hero's skill button, which the tower hands its hero.
class HeroSkillButtonView : public engine::ComponentInterface {
public:
    virtual void Initialization(const HeroData* data) = 0;
};

// The match's gold counter, which also closes the match.
class MatchGoldView : public engine::ComponentInterface {
public:
    static thread_local engine::WeakRef<MatchGoldView> Current;
    virtual void EarnGoldAt(engine::Vec3 goldEarnLocation, int goldEarn) = 0;
    // The gold earned in this match so far.
    virtual int EarnedGold() const = 0;
    virtual void SetWinStar(int starWin) = 0;
    virtual void WinGame() = 0;
    virtual void LoseGame() = 0;
    virtual bool HasMatchEnded() const = 0;
};

// The popups the fight and the match controller open.
class MatchPopups : public engine::ComponentInterface {
public:
    static thread_local engine::WeakRef<MatchPopups> Current;
    // The wave-clear choice of a tower level-up.
    virtual void OpenLevelUpChoice() = 0;
    virtual void OpenOutOfStuffPopup(ItemType missingItem, bool closeAllPopup) = 0;
};

}  // namespace Quarlow::TowerDefense
