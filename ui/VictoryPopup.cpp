/*
 * Runs the win screen when it is enabled: sound, newly gained skills, then a branch on the kind of
 * match. A tutorial win only advances the tutorial and an endless win stops there, while other
 * matches light the stars and record the level as cleared. The star count is read during enabling,
 * so SetStar has to be called before the popup is shown.
 */
#include "ui/VictoryPopup.h"

#include <optional>
#include <string>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Scene.h"
#include "engine/content/Schema.h"
#include "services/Analytics.h"
#include "services/AudioManager.h"
#include "skills/SkillManager.h"
#include "ui/PopupManager.h"
#include "ui/TutorialManager.h"

namespace Quarlow::UI {

void VictoryPopup::Describe(engine::content::Schema<VictoryPopup>& s) {
    s.Inherit<ResultPopup>();
    s.Field("victoryStars", &VictoryPopup::victoryStars);
    s.Field("victoryStar", &VictoryPopup::victoryStar).Min(0).Max(MAX_STARS);
}

// Stored unclamped: LightStars lights every star for a larger count and none for zero or less.
void VictoryPopup::SetStar(int star) {
    victoryStar = star;
}

void VictoryPopup::OnEnable() {
    AudioManager::Instance()->PlayEffectSound("win");
    // This comes before the mode checks, so new skills are announced after tutorial and endless
    // wins too.
    if (auto* skills = TowerDefense::SkillManager::Instance.Get())
        if (!skills->GetAllNewSkill().empty())
            if (PopupManager* popups = PopupManager::Instance.Get())
                popups->OpenPopupEnum(PopupType::NewSkill, false);
    const auto* data = TowerDefense::GameData::Instance.Get();
    const engine::Scene* scene = gameObject()->scene();
    if (scene && scene->name() == TowerDefense::STATIC_VALUE::TUTORIAL_SCENE) {
        if (TutorialManager* tutorial = TutorialManager::Instance.Get())
            tutorial->NextTutorialStep();
        return;
    }
    if (data && data->SelectedMode == TowerDefense::GameMode::Endless) return;
    LightStars();
    MarkCleared();
}

// With victoryStar at 2, indices 0 and 1 light up and index 2 goes dark. The index is cast to int
// to keep the comparison signed.
void VictoryPopup::LightStars() {
    for (std::size_t i = 0; i < victoryStars.size(); ++i)
        if (VictoryStar* star = victoryStars[i].Get())
            star->Initialization(static_cast<int>(i) < victoryStar);
}

// Changes the player's own record, taken by reference, and stops at the first one matching the
// current level; without a match nothing is reported. Level 7 reports "7:first_time" on its first
// win and "7" with "win" on later ones, so IsCleared must be read before it is set.
void VictoryPopup::MarkCleared() {
    const auto* data = TowerDefense::GameData::Instance.Get();
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!data || !player) return;
    const int levelId = data->CurrentLevelId;
    for (TowerDefense::LevelInfo& record : player->LevelInfos) {
        if (record.LevelId != levelId) continue;
        const std::string id = std::to_string(levelId);
        if (record.IsCleared) {
            Analytics::Sink().ProgressionEvent(ProgressionStatus::Complete, id, "win",
                                               std::nullopt);
        } else {
            record.IsCleared = true;
            Analytics::Sink().ProgressionEvent(ProgressionStatus::Complete, id + ":first_time", "",
                                               std::nullopt);
        }
        return;
    }
}

}  // namespace Quarlow::UI
