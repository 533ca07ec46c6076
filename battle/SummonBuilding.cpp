/*
 * Runs buildings that act on the monsters touching them. A trigger entry looks up the monster
 * behind the collider and, for a one-time explosive, leads to one hit, a report to the slot, an
 * effect and a delayed switch-off. Drain and the trigger exit are a pair joined by
 * drainedMonsters: one takes the attack value off the monster's regeneration, the other gives it
 * back. Before a spent building can serve again, isExploded and the pending switch-off must both
 * be cleared, which OnEnable and ResetData share between them.
 */
#include "battle/SummonBuilding.h"

#include <algorithm>

#include "battle/Monster.h"
#include "core/CommonFunction.h"
#include "core/DamageLedger.h"
#include "core/GameValue.h"
#include "core/TagValue.h"
#include "engine/Effect.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/physics/BoxCollider.h"

namespace Quarlow::TowerDefense {

void SummonBuilding::OnEnable() {
    SummonUnit::OnEnable();
    isExploded = false;
    PlayBuildingAppearSound();
}

// The base version is not called, so unitStats stays empty here: CanBeTargeted() is then false,
// enabling announces no unit to the group points, and the base ResetData restores no health.
void SummonBuilding::Initialization(const SkillSummonUnit& summonUnit, SummonOwner* skillSlot,
                                    const Stats& stats) {
    skillSlotSummon = skillSlot;
    unitData = summonUnit;
    buildingData = CommonFunction::CloneCharacterStats(stats, 1);
    // Respawns put it back here.
    startPos = transform().position();
}

void SummonBuilding::ResetData() {
    // A building reset before its last effect ended must not vanish afterwards.
    CancelInvoke(HIDE_BUILDING);
    HideEffects();
    // Such a building is still active, so no enabling rearms it: that is done here.
    const bool spentButShown = isExploded && gameObject()->activeSelf();
    SummonUnit::ResetData();
    if (spentButShown) {
        isExploded = false;
        PlayBuildingAppearSound();
    }
}

Monster* SummonBuilding::MonsterOf(engine::Collider& other) {
    engine::GameObject* obj = other.gameObject();
    if (!obj->CompareTag(TAG_VALUE::MONSTER_TAG)) return nullptr;
    return obj->GetComponentInParent<Monster>();
}

void SummonBuilding::Hit(Monster* monster, int dam) {
    if (!monster) return;
    DamageLedger::Scope source(SourceSkillId());
    monster->CharacterAttacked(dam);
}

void SummonBuilding::OnTriggerEnter(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    // The building stays active while its effect plays, so more monsters can still walk in;
    // isExploded keeps them from setting it off again.
    if (!monster || !buildingData.IsOneTimeExplosion || isExploded) return;
    Explode(monster);
}

void SummonBuilding::OnTriggerExit(engine::Collider& other) {
    Monster* monster = MonsterOf(other);
    if (!monster) return;
    auto it = std::find_if(drainedMonsters.begin(), drainedMonsters.end(),
                           [monster](const auto& r) { return r.RefersTo(monster); });
    if (it == drainedMonsters.end()) return;
    // One exit gives back one drain. With an attack of 5, a monster drained twice is 10 down and
    // needs two exits to recover. The amount is read again from buildingData, so Attack must not
    // change in between.
    drainedMonsters.erase(it);
    monster->ModifyStats(CharacterStats::AutoRecoverHealth, static_cast<float>(buildingData.Attack),
                         false);
    // The credit goes only when the regeneration no longer hurts and the credit is still this
    // skill's. From 2, a drain of 5 gives -3; stepping off returns it to 2 and clears the credit.
    if (monster->characterStats.AutoRecoverHealth >= 0 &&
        monster->drainSourceSkillId == SourceSkillId())
        monster->drainSourceSkillId = 0;
}

void SummonBuilding::Drain(Monster* monster) {
    if (!monster) return;
    drainedMonsters.emplace_back(monster);
    DamageLedger::Scope source(SourceSkillId());
    monster->ModifyStats(CharacterStats::AutoRecoverHealth,
                         -static_cast<float>(buildingData.Attack), false);
    // Its damage comes later, with the monster's regeneration ticks.
    monster->drainSourceSkillId = SourceSkillId();
}

void SummonBuilding::Explode(Monster* monster) {
    // Set before the hit, so that an entry arriving during it already finds the building spent.
    isExploded = true;
    Hit(monster, buildingData.Attack);
    if (SummonOwner* slot = skillSlotSummon.Get()) slot->UnitDestroyed(gameObject());
    engine::Effect* shown =
        currentLevel > GAME_VALUE::MAX_SKILL_LEVEL ? hiddenVFXObject : vfxObject;
    float wait = 0;
    if (shown) {
        // SetActive(true) changes nothing on an object that is already on, so that one is started
        // directly.
        if (shown->gameObject()->activeSelf()) {
            shown->Play();
        } else {
            shown->gameObject()->SetActive(true);
        }
        wait = shown->duration;
    }
    PlayBuildingDestroySound();
    // Without an effect the wait is 0. The key is what lets ResetData cancel the switch-off.
    Invoke(HIDE_BUILDING, wait, [this] {
        HideEffects();
        gameObject()->SetActive(false);
    });
}

void SummonBuilding::HideEffects() {
    for (engine::Effect* effect : {vfxObject, hiddenVFXObject})
        if (effect) effect->gameObject()->SetActive(false);
}

void SummonBuilding::BurnTick(const std::vector<engine::WeakRef<Monster>>& monsters,
                              float& damTimer) {
    damTimer += engine::Time::deltaTime();
    if (damTimer < CommonFunction::Tuning().BURN_TICK) return;
    // The overshoot is dropped: with a tick of 0.5, reaching 0.52 loses 0.02. One call burns at
    // most once, however long the frame was.
    damTimer = 0;
    // Copied: a monster that dies leaves the list at once.
    const auto burning = monsters;
    for (const auto& ref : burning) Hit(ref.Get(), buildingData.Attack);
}

void SummonBuilding::ApplyLevelSize() {
    if (boxCollider && characterStats.AOERadius > 0)
        boxCollider->size = {characterStats.AOERadius, boxCollider->size.y};
    // Only the difference is added, so repeating a level changes nothing: going from 0.2 to 0.5
    // adds 0.3.
    GrowParts(characterStats.ExtraObjectScale - previousScale);
    previousScale = characterStats.ExtraObjectScale;
}

}  // namespace Quarlow::TowerDefense
