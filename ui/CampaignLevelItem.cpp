/*
 * Draws one level slot and reports its selection to the campaign popup. Initialization must come
 * first: it stores the lock, the record and the popup that the later calls use. SelectLevel puts
 * on the selected look and hands the slot to the popup, which in turn calls DeselectLevel on the
 * slot chosen before.
 */
#include "ui/CampaignLevelItem.h"

#include "core/GameData.h"
#include "ui/CampaignPopup.h"
#include "ui/CampaignStarItem.h"

namespace Quarlow::UI {

using TowerDefense::GameData;

namespace {

// A null color leaves the text's color as it was; locked slots pass null because their number is
// hidden.
void Look(engine::Image* image, engine::Text* text, const std::string& sprite,
          const engine::Color* color) {
    if (image) image->sprite = sprite;
    if (text && color) text->color = *color;
}

}  // namespace

void CampaignLevelItem::Awake() {
    if (engine::Button* button = levelButton.Get())
        listener_ = button->onClick.AddListener([this] { SelectLevel(); });
}

void CampaignLevelItem::OnDestroy() {
    if (engine::Button* button = levelButton.Get()) button->onClick.RemoveListener(listener_);
}

void CampaignLevelItem::Initialization(int level, const TowerDefense::LevelInfo& info,
                                       CampaignPopup* campaignPopup) {
    popup = campaignPopup;
    // This is a copy, so progress saved later shows only after the next Initialization.
    levelInfo = info;
    isUnlocked = info.IsUnlocked;
    currentLevel = level;
    if (engine::GameObject* lock = lockObject.Get()) lock->SetActive(!isUnlocked);
    if (engine::GameObject* number = levelTextObject.Get()) number->SetActive(isUnlocked);
    // The button shows the level's id, while currentLevel holds its place in the stage; the two
    // may differ.
    if (engine::Text* text = levelText.Get()) text->text = std::to_string(info.LevelId);
    const GameData* data = GameData::Instance.Get();
    if (data) {
        if (isUnlocked) {
            Look(itemImage.Get(), levelText.Get(), data->LevelUnlockedSprite,
                 &data->LevelUnlockedTextColor);
        } else {
            Look(itemImage.Get(), levelText.Get(), data->LevelLockedSprite, nullptr);
        }
    }
    // Stars light from the left: a count of 2 with three stars lights indexes 0 and 1 and darkens
    // 2.
    const int lit = info.StarCount();
    for (std::size_t i = 0; i < campaignStar.size(); ++i)
        if (CampaignStarItem* star = campaignStar[i].Get())
            star->ActiveStar(static_cast<int>(i) < lit);
}

void CampaignLevelItem::SelectLevel() {
    if (!isUnlocked) return;
    if (const GameData* data = GameData::Instance.Get())
        Look(itemImage.Get(), levelText.Get(), data->LevelSelectedSprite,
             &data->LevelSelectedTextColor);
    if (CampaignPopup* owner = popup.Get()) owner->DisplayLevelInfo(this, currentLevel, levelInfo);
}

// Goes back to the look Initialization gave, judged by the stored lock.
void CampaignLevelItem::DeselectLevel() {
    if (const GameData* data = GameData::Instance.Get())
        Look(itemImage.Get(), levelText.Get(),
             isUnlocked ? data->LevelUnlockedSprite : data->LevelLockedSprite,
             isUnlocked ? &data->LevelUnlockedTextColor : nullptr);
}

// Counts what the star objects themselves show, not what the record says; an empty reference adds
// nothing.
int CampaignLevelItem::LitStars() const {
    int lit = 0;
    for (const auto& ref : campaignStar)
        if (const CampaignStarItem* star = ref.Get(); star && star->IsLit()) ++lit;
    return lit;
}

}  // namespace Quarlow::UI
