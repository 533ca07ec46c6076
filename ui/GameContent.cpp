/*
 * Calls the registration functions of the engine and of each game area in a fixed order, once per
 * process whichever thread asks first.
 */
#include "ui/GameContent.h"

#include <mutex>

#include "battle/BattleContent.h"
#include "battle/SubTowerContent.h"
#include "core/CoreContent.h"
#include "engine/content/EngineComponents.h"
#include "match/MatchContent.h"
#include "services/AudioManager.h"
#include "skills/AbilityTreeContent.h"
#include "skills/FieldSkillsContent.h"
#include "skills/SkillBulletsContent.h"
#include "skills/SkillsContent.h"
#include "skills/SummonSkillsContent.h"
#include "ui/ChoiceContent.h"
#include "ui/HeroContent.h"
#include "ui/MenuContent.h"
#include "ui/ResultContent.h"
#include "ui/SettingsContent.h"
#include "ui/ShopContent.h"
#include "ui/StartContent.h"
#include "ui/UiContent.h"

void RegisterGameContent() {
    static std::once_flag once;
    // A thread that calls during the first run waits until it has finished, so no caller returns
    // with only part of the types registered. If a registration throws, the flag stays unset and
    // the next call repeats the list from the top, including the parts already done.
    std::call_once(once, [] {
        engine::content::RegisterEngineComponents();
        Quarlow::TowerDefense::RegisterCoreContent();
        Quarlow::TowerDefense::RegisterBattleContent();
        Quarlow::TowerDefense::RegisterMatchContent();
        Quarlow::TowerDefense::RegisterSkillsContent();
        Quarlow::TowerDefense::RegisterSkillBulletsContent();
        Quarlow::TowerDefense::RegisterFieldSkillsContent();
        Quarlow::TowerDefense::RegisterSummonSkillsContent();
        Quarlow::TowerDefense::RegisterSubTowerContent();
        Quarlow::TowerDefense::RegisterAbilityTreeContent();
        AudioManager::RegisterContentTypes();
        Quarlow::UI::RegisterUiContent();
        // This call also registers the skill offers content, which is why that has no line of its
        // own in the list.
        Quarlow::UI::RegisterChoiceContent();
        Quarlow::UI::RegisterResultContent();
        Quarlow::UI::RegisterMenuContent();
        Quarlow::UI::RegisterShopContent();
        Quarlow::UI::RegisterHeroContent();
        Quarlow::UI::RegisterStartContent();
        Quarlow::UI::RegisterSettingsContent();
    });
}
