/*
 * Lets the player leaf through the campaign's stages, pick a level and pay energy to start it.
 * UpdatePopupUI redraws the whole page after each change of stage: it fills the slots from saved
 * or authored records and selects the first. A slot's selection comes back through
 * DisplayLevelInfo, which keeps it in currentSelected and GameData. PlaySelectedLevel then checks
 * the lock and the energy before it loads the gameplay scene.
 */
#include "ui/CampaignPopup.h"

#include <algorithm>

#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StageData.h"
#include "core/StaticValue.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "services/Analytics.h"
#include "ui/CampaignLevelItem.h"
#include "ui/CampaignStarItem.h"
#include "ui/LoadingUI.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

using TowerDefense::GameData;
using TowerDefense::LevelInfo;
using TowerDefense::StageData;

namespace {

// Returns a pointer into the player's own list, or null without a player or a record; use it at
// once, since a change to that list may invalidate it.
const LevelInfo* SavedRecord(int levelId) {
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return nullptr;
    for (const LevelInfo& record : player->LevelInfos)
        if (record.LevelId == levelId) return &record;
    return nullptr;
}

bool SavedAndCleared(const LevelInfo& authored) {
    const LevelInfo* saved = SavedRecord(authored.LevelId);
    return saved && saved->IsCleared;
}

void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

}  // namespace

void CampaignPopup::Awake() {
    // Each listener id is kept with its button, so OnDestroy can remove exactly these listeners
    // and pass over buttons that are already gone.
    auto bind = [this](const engine::WeakRef<engine::Button>& ref, std::function<void()> action) {
        if (engine::Button* button = ref.Get())
            bindings_.emplace_back(ref, button->onClick.AddListener(std::move(action)));
    };
    bind(previousButton, [this] { DisplayPreviousStage(); });
    bind(nextButton, [this] { DisplayNextStage(); });
    bind(playButton, [this] { PlaySelectedLevel(); });
}

void CampaignPopup::OnDestroy() {
    for (const auto& [ref, id] : bindings_)
        if (engine::Button* button = ref.Get()) button->onClick.RemoveListener(id);
    bindings_.clear();
}

// Every showing starts from the player's own stage; the stage browsed to last time is not kept.
void CampaignPopup::OnEnable() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    currentSelectedStage = player ? player->PlayerStage : 0;
    UpdatePopupUI();
}

StageData* CampaignPopup::Campaign() const {
    const GameData* data = GameData::Instance.Get();
    return data ? data->Stage : nullptr;
}

// A saved record decides its own lock, and only Level is taken from the authored data. A level
// without a record is open if authored so, or if the level before it is saved as cleared. Both
// indexes must be in range, as UpdatePopupUI ensures.
LevelInfo CampaignPopup::SlotRecord(const StageData& campaign, int stage, int slot) const {
    const auto& levels = campaign.StageInfos[static_cast<std::size_t>(stage)].LevelsInStage;
    const LevelInfo& authored = levels[static_cast<std::size_t>(slot)];
    if (const LevelInfo* saved = SavedRecord(authored.LevelId)) {
        LevelInfo record = *saved;
        record.Level = authored.Level;
        return record;
    }
    LevelInfo record = authored;
    if (record.IsUnlocked) return record;
    if (slot > 0) {
        record.IsUnlocked = SavedAndCleared(levels[static_cast<std::size_t>(slot - 1)]);
    } else if (stage > 0) {
        const auto& previous =
            campaign.StageInfos[static_cast<std::size_t>(stage - 1)].LevelsInStage;
        // The first slot of a later stage depends on the level under the last button of the stage
        // before: with 10 buttons that is index 9. The subtraction cannot wrap, because
        // UpdatePopupUI asks for a slot only when there is a button for it.
        const std::size_t last = campaignLevelItems.size() - 1;
        record.IsUnlocked = last < previous.size() && SavedAndCleared(previous[last]);
    }
    return record;
}

void CampaignPopup::UpdatePopupUI() {
    StageData* campaign = Campaign();
    if (!campaign || campaign->StageInfos.empty()) {
        engine::Log::Warning("The level selection has no campaign to show");
        return;
    }
    const int stages = static_cast<int>(campaign->StageInfos.size());
    // The player who finished the last stage sees the last stage.
    currentSelectedStage = std::clamp(currentSelectedStage, 0, stages - 1);
    // Stored after the clamp, so GameData gets a valid stage index.
    if (GameData* data = GameData::Instance.Get()) data->SelectedStage = currentSelectedStage;
    const auto& stage = campaign->StageInfos[static_cast<std::size_t>(currentSelectedStage)];
    if (engine::Image* image = stageImage.Get()) image->sprite = stage.StageImage;
    SetText(stageText, "Stage " + std::to_string(stage.StageId + 1) + ": " + stage.StageName);
    // With 10 buttons and 8 levels only indexes 0 to 7 are filled, which keeps both lists in
    // range.
    const int slots = std::min(static_cast<int>(campaignLevelItems.size()),
                               static_cast<int>(stage.LevelsInStage.size()));
    for (int i = 0; i < slots; ++i)
        if (CampaignLevelItem* item = campaignLevelItems[static_cast<std::size_t>(i)].Get())
            item->Initialization(i + 1, SlotRecord(*campaign, currentSelectedStage, i), this);
    // The slots must be initialized before this, since SelectLevel tests the new lock and
    // Initialization would paint over the selected look.
    if (!campaignLevelItems.empty())
        if (CampaignLevelItem* first = campaignLevelItems.front().Get()) first->SelectLevel();
    UpdateDirectionButton();
    // A locked first slot ignores SelectLevel and never reaches DisplayLevelInfo, so the play
    // button is brought up to date here as well.
    ShowPlayable();
}

// With 3 stages, stage 0 hides the previous button and stage 2 hides the next one; without a
// campaign both are hidden at stage 0.
void CampaignPopup::UpdateDirectionButton() {
    const StageData* campaign = Campaign();
    const int stages = campaign ? static_cast<int>(campaign->StageInfos.size()) : 0;
    if (engine::Button* previous = previousButton.Get())
        previous->gameObject()->SetActive(currentSelectedStage > 0);
    if (engine::Button* next = nextButton.Get())
        next->gameObject()->SetActive(currentSelectedStage < stages - 1);
}

void CampaignPopup::DisplayPreviousStage() {
    // A step past either end is harmless: UpdatePopupUI clamps the number before using it as an
    // index.
    currentSelectedStage -= 1;
    UpdatePopupUI();
}

void CampaignPopup::DisplayNextStage() {
    currentSelectedStage += 1;
    UpdatePopupUI();
}

void CampaignPopup::DisplayLevelInfo(CampaignLevelItem* campaignLevelItem, int level,
                                     const LevelInfo& levelInfo) {
    // The slot already wears its selected look when it calls here; going on with the same slot
    // would deselect it and take that look away.
    if (currentSelected.Get() == campaignLevelItem) return;
    if (CampaignLevelItem* previous = currentSelected.Get()) previous->DeselectLevel();
    currentSelected = campaignLevelItem;
    // Slots count from 1 but SelectedLevel from 0: slot 3 is stored as 2.
    if (GameData* data = GameData::Instance.Get()) data->SelectedLevel = level - 1;
    SetText(levelText, "Level " + std::to_string(level) + ":");
    const std::pair<const char*, bool> conditions[] = {{"Win", levelInfo.IsCleared},
                                                       {"Full HP", levelInfo.IsClearFullHP},
                                                       {"Win fast", levelInfo.IsClearFast}};
    // Conditions and star items pair up by index, and the shorter list ends the loop.
    for (std::size_t i = 0; i < campaignStarItems.size() && i < std::size(conditions); ++i)
        if (CampaignStarCondion* condition = campaignStarItems[i].Get())
            condition->Initialization(conditions[i].first, conditions[i].second);
    ShowPlayable();
}

void CampaignPopup::ShowPlayable() {
    const CampaignLevelItem* selected = currentSelected.Get();
    if (engine::Button* play = playButton.Get())
        play->interactable = selected && selected->isUnlocked;
}

void CampaignPopup::PlaySelectedLevel() {
    PlayerResources* player = PlayerResources::Instance.Get();
    const CampaignLevelItem* selected = currentSelected.Get();
    // After a stage switch the selection may stand on a slot that is locked now: a lock holds.
    if (!player || !selected || !selected->isUnlocked) return;
    const int cost = TowerDefense::CommonFunction::Tuning().ENERGY_PER_CAMPAIGN;
    PopupManager* popups = PopupManager::Instance.Get();
    // With a cost of 5, a player with 4 energy gets the out-of-stuff popup and pays nothing; one
    // with 5 goes on and has 0 left.
    if (player->Energy < cost) {
        if (popups) popups->OpenOutOfStuffPopup(ItemType::energy, true);
        return;
    }
    // The energy is taken only once every check has passed, as nothing below gives it back.
    player->Energy -= cost;
    // The scene's loading overlay, unless the popup names its own.
    if (!loadingScene)
        if (auto* overlay = engine::World::Current().FindObjectOfType<LoadingUI>(true))
            loadingScene = overlay->gameObject();
    if (engine::GameObject* loading = loadingScene.Get()) loading->SetActive(true);
    if (popups) popups->CloseAllPopup();
    Analytics::Sink().DesignEvent("game_start");
    const GameData* data = GameData::Instance.Get();
    Analytics::Sink().ProgressionEvent(ProgressionStatus::Start,
                                       std::to_string(data ? data->CurrentLevelId : 0), "",
                                       std::nullopt);
    // The load gets only the scene's name; the chosen stage and level stay in GameData's
    // SelectedStage and SelectedLevel.
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE));
}

}  // namespace Quarlow::UI
