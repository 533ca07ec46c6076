#pragma once

#include "core/Stats.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace engine {
class GameObject;
}

namespace Quarlow::TowerDefense {

class Character;

// A status effect on a monster (a child of it): changes one stat at once and then either undoes
// the change when its time is up or, ticking, applies it again every second for as long as it
// stays on the monster.
class SkillEffect : public engine::Behaviour {
public:
    engine::WeakRef<Character> currentTarget;
    float effectDuration = 0;
    bool effectTick = false;
    float timer = 0;
    CharacterStats modifiedStat = CharacterStats::MaxHealth;
    float modifyAmount = 0;
    bool isPercent = false;
    // The skill whose damage a ticking loss of health counts as.
    int skillId = 0;
    // Shown while the effect lasts, when given.
    engine::GameObject* effectVFX = nullptr;

    void Initialization(float duration, bool tick, engine::GameObject* vfx, CharacterStats stat,
                        float amount, bool percent, Character* target, int sourceSkillId = 0);
    // Effects of one stat do not stack: a second one is never made.
    void AddStack() {}

    void Update() override;
    void OnDisable() override;

private:
    void Apply(float amount);
    void Remove();
    bool initialized_ = false;
};

}  // namespace Quarlow::TowerDefense
