/*
 * Rebuilds the list of new skills each time the popup is enabled: the entries of the last showing
 * go, then one is spawned for each skill the SkillManager reports. The close button is bound in
 * Awake and unbound in OnDestroy.
 */
#include "ui/NewSkillPopup.h"

#include <vector>

#include "battle/ObjectSpawner.h"
#include "engine/GameObject.h"
#include "skills/SkillManager.h"
#include "ui/NewSkillItem.h"

namespace Quarlow::UI {

void NewSkillPopup::Awake() {
    if (engine::Button* button = closeButton.Get())
        closeListener_ = button->onClick.AddListener([this] { CloseThisPopup(); });
}

void NewSkillPopup::OnDestroy() {
    if (engine::Button* button = closeButton.Get()) button->onClick.RemoveListener(closeListener_);
}

void NewSkillPopup::CloseThisPopup() {
    Close();
}

void NewSkillPopup::OnEnable() {
    engine::GameObject* parent = newSkillTransform ? newSkillTransform->gameObject() : gameObject();
    // Gathered first and destroyed afterwards, so that the child list is not changed while it is
    // being walked. Children without a NewSkillItem stay.
    std::vector<engine::GameObject*> old;
    for (const auto& child : parent->children())
        if (!child->IsDestroyed() && child->GetComponent<NewSkillItem>())
            old.push_back(child.get());
    for (engine::GameObject* child : old) {
        child->SetActive(false);
        engine::Destroy(child);
    }
    const TowerDefense::SkillManager* manager = TowerDefense::SkillManager::Instance.Get();
    // The old entries are already gone here, so without a manager the popup shows none.
    if (!manager) return;
    for (const TowerDefense::SkillData* skill : manager->GetAllNewSkill()) {
        engine::GameObject* obj = TowerDefense::ObjectSpawner::Spawn(newSkillItem, parent);
        if (auto* item = obj ? obj->GetComponentInChildren<NewSkillItem>(true) : nullptr)
            item->Initialization(skill);
    }
}

}  // namespace Quarlow::UI
