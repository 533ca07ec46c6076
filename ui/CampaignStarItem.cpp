/*
 * Shows a star as lit or dark by switching two objects in opposite directions, and pairs it with
 * its condition's text; a reference that no longer resolves is skipped, leaving the other parts to
 * update.
 */
#include "ui/CampaignStarItem.h"

namespace Quarlow::UI {

void CampaignStarItem::ActiveStar(bool isActive) {
    if (engine::GameObject* lit = activeStar.Get()) lit->SetActive(isActive);
    if (engine::GameObject* dark = inactiveStar.Get()) dark->SetActive(!isActive);
}

bool CampaignStarItem::IsLit() const {
    const engine::GameObject* lit = activeStar.Get();
    return lit && lit->activeSelf();
}

void CampaignStarCondion::Initialization(const std::string& condition, bool isUnlocked) {
    if (engine::Text* text = starConditionText.Get()) text->text = condition;
    if (CampaignStarItem* star = campaignStar.Get()) star->ActiveStar(isUnlocked);
}

}  // namespace Quarlow::UI
