/*
 * Stops game time while the player picks a skill, and restores the speed when the popup is
 * disabled. Each enabling either redraws the offers or reuses the previous ones, removes the old
 * buttons and spawns new ones. usedSkillData is rebuilt along with the buttons, and its order is
 * what ties a button's name to its skill. The buttons themselves apply the pick and then close the
 * popups through CloseAll.
 */
#include "ui/WaveClearPopup.h"

#include <algorithm>

#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "core/GameData.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "skills/SkillManager.h"
#include "ui/PopupManager.h"
#include "ui/WaveClearSkillButton.h"
#include "ui/WaveClearStatsButton.h"

namespace Quarlow::UI {

using TowerDefense::SkillData;
using TowerDefense::SkillManager;

std::string WaveClearPopup::ButtonName(std::size_t index) {
    return "SkillButton" + std::to_string(index + 1);
}

SkillData* WaveClearPopup::OfferAt(std::size_t index) const {
    return index < usedSkillData.size() ? usedSkillData[index] : nullptr;
}

void WaveClearPopup::OnEnable() {
    engine::Time::SetTimeScale(0);
    // The request to keep offers holds for one opening only, and with no earlier offers a fresh
    // draw is made instead.
    const bool keep = keepOffers_ && !usedSkillData.empty();
    keepOffers_ = false;
    // A copy is needed because the list is cleared next and SpawnButton fills it again while
    // reading its argument.
    const std::vector<SkillData*> kept = keep ? usedSkillData : std::vector<SkillData*>{};
    usedSkillData.clear();
    RemoveButtons();
    SpawnButton(keep ? kept : DrawOffers());
}

void WaveClearPopup::OnDisable() {
    // The game data sets the speed that applies after the pause; plain speed 1 is the fallback
    // without it.
    if (auto* data = TowerDefense::GameData::Instance.Get()) {
        data->UpdateGameSpeed();
    } else {
        engine::Time::SetTimeScale(1);
    }
}

std::vector<SkillData*> WaveClearPopup::DrawOffers() const {
    std::vector<SkillData*> offers;
    const SkillManager* manager = SkillManager::Instance.Get();
    if (!manager) {
        engine::Log::Warning("WaveClearPopup found no SkillManager; nothing to offer");
        return offers;
    }
    const int available =
        manager->GetAvaibleActiveUpgradeSkill() + manager->GetAvaiblePassiveUpgradeSkill();
    const int count = std::min(available, BUTTON_COUNT);
    // The counts may promise more than the offer rules leave: the draw stops when no new skill
    // is left and one-time picks fill the remaining buttons.
    for (int i = 0; i < count; ++i) {
        // The offers drawn so far are passed in on each round, so the manager can take them into
        // account.
        SkillData* skill = manager->GetRandomSkill(offers);
        if (!skill) break;
        offers.push_back(skill);
    }
    // If three are available but the draw stops after two, one button is left for a one-time pick.
    const int left = BUTTON_COUNT - static_cast<int>(offers.size());
    if (left > 0)
        for (SkillData* skill : manager->GetRandomNoSlotSkill(left)) offers.push_back(skill);
    return offers;
}

void WaveClearPopup::RemoveButtons() {
    engine::GameObject* parent = buttonTransform ? buttonTransform->gameObject() : gameObject();
    // Matches are gathered first and handled after the walk over the children. Other children of
    // the parent, such as decoration, are left alone.
    std::vector<engine::GameObject*> old;
    for (const auto& child : parent->children())
        if (!child->IsDestroyed() && (child->GetComponent<WaveClearSkillButton>() ||
                                      child->GetComponent<WaveClearStatsButton>()))
            old.push_back(child.get());
    for (engine::GameObject* child : old) {
        // Destruction waits for the frame's end; hidden at once, an old button cannot be pressed.
        child->SetActive(false);
        engine::Destroy(child);
    }
}

void WaveClearPopup::SpawnButton(const std::vector<SkillData*>& skills) {
    engine::GameObject* parent = buttonTransform ? buttonTransform->gameObject() : gameObject();
    for (SkillData* skill : skills) {
        if (!skill) continue;
        // Taken before the push, so the first skill gets index 0 and the name "SkillButton1". A
        // null skill uses up no number, while a failed spawn keeps its entry, so later names still
        // match OfferAt.
        const std::size_t index = usedSkillData.size();
        usedSkillData.push_back(skill);
        const bool isStats = skill->IsUsingModifyStatsSkill;
        engine::GameObject* obj =
            TowerDefense::ObjectSpawner::Spawn(isStats ? statsButton : skillButton, parent);
        if (!obj) continue;
        obj->SetName(ButtonName(index));
        if (isStats) {
            if (auto* button = obj->GetComponent<WaveClearStatsButton>()) {
                button->Initialization(skill);
                continue;
            }
        } else if (auto* button = obj->GetComponent<WaveClearSkillButton>()) {
            // The back reference is set before Initialization, so it is already in place when the
            // button fills itself in.
            button->popup = this;
            button->Initialization(skill);
            continue;
        }
        engine::Log::Warning("Choice button template for " + skill->SkillName +
                             " has no button behaviour at its root");
    }
}

void WaveClearPopup::ClosePopup() {
    CloseAll(gameObject());
}

// Static, so buttons need no popup pointer: without a manager, the popup is found by searching up
// from the pressed button.
void WaveClearPopup::CloseAll(engine::GameObject* from) {
    if (PopupManager* popups = PopupManager::Instance.Get()) {
        popups->CloseAllPopup();
        return;
    }
    if (!from) return;
    if (auto* popup = from->GetComponentInParent<WaveClearPopup>()) popup->Close();
}

}  // namespace Quarlow::UI
