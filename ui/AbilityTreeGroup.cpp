/*
 * Fills one column of the ability tree page in two passes. Initialization instantiates an entry
 * per authored ability under this object and ties it to its data; InitUI then lets the entries
 * draw themselves and sets the column's height. InitUI has to come second, because it walks the
 * spawnAbility list that the first pass rebuilds.
 */
#include "ui/AbilityTreeGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/content/ContentDatabase.h"
#include "engine/ui/Widgets.h"
#include "ui/AbilityTreeObjectUI.h"
#include "ui/AbilityTreePopup.h"

namespace Quarlow::UI {

std::vector<AbilityTransform> AbilityTreeGroup::Initialization(
    const TowerDefense::AbilityTree* entries, AbilityTreePopup* popup,
    const std::vector<AbilityTransform>& previous) {
    abilityTrees = entries;
    abilityTreePopup = popup;
    previousTree = previous;
    spawnAbility.clear();
    std::vector<AbilityTransform> made;
    const engine::content::ContentDatabase* db = engine::content::ContentDatabase::Current();
    if (!entries || !db || abilityObject.empty()) {
        engine::Log::Warning("An ability tree group has no entries or no entry template");
        return made;
    }
    for (const TowerDefense::AbilityTreeData& data : entries->Abilities) {
        engine::GameObject* obj = db->Instantiate(abilityObject.id, gameObject());
        AbilityTreeObjectUI* entry = obj ? obj->GetComponent<AbilityTreeObjectUI>() : nullptr;
        // The entries share one template, so a missing component ends the loop; entries made
        // before stay in both lists.
        if (!entry) {
            engine::Log::Warning("The ability tree's entry template has no AbilityTreeObjectUI");
            if (obj) engine::Destroy(obj);
            break;
        }
        obj->SetName(data.AbilityName);
        // Points into entries->Abilities, and InitUI hands it to the entry's own Initialization
        // later, so that vector must outlive the entries and not reallocate.
        entry->abilityTreeData = &data;
        spawnAbility.emplace_back(entry);
        made.push_back({data.AbilityId, obj->GetComponent<engine::RectTransform>()});
    }
    return made;
}

void AbilityTreeGroup::InitUI() {
    AbilityTreePopup* popup = abilityTreePopup.Get();
    float entryHeight = 0;
    for (const auto& ref : spawnAbility) {
        AbilityTreeObjectUI* entry = ref.Get();
        if (!entry) continue;
        entry->Initialization(entry->abilityTreeData, popup);
        if (entryHeight == 0)
            if (const auto* r = entry->gameObject()->GetComponent<engine::RectTransform>())
                entryHeight = r->sizeDelta.y;
    }
    // As tall as the column the layout group stacks: no spacing after the last entry.
    const auto* layout = gameObject()->GetComponent<engine::LayoutGroup>();
    const float spacing = layout ? layout->spacing : ENTRY_SPACING;
    // Three entries 100 high with gaps of 20 give 300 + 40 = 340. With no entries the sum is minus
    // one gap, which the clamp turns into 0.
    const auto count = static_cast<float>(spawnAbility.size());
    if (auto* r = gameObject()->GetComponent<engine::RectTransform>())
        r->sizeDelta.y = std::max(0.0f, entryHeight * count + spacing * (count - 1));
}

}  // namespace Quarlow::UI
