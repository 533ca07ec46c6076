#include "ui/ResultContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "match/GameManager.h"
#include "ui/LevelRewardUI.h"
#include "ui/LosePopup.h"
#include "ui/RewardPopup.h"
#include "ui/VictoryPopup.h"
#include "ui/VictoryStar.h"

namespace Quarlow::UI {

namespace {
template <class T>
void RegisterOnce(const char* name) {
    if (!engine::content::ComponentRegistry::Find(name))
        engine::content::ComponentRegistry::Register<T>(name);
}
}  // namespace

void RegisterResultContent() {
    RegisterOnce<TowerDefense::GameManager>("GameManager");
    RegisterOnce<VictoryPopup>("VictoryPopup");
    RegisterOnce<LosePopup>("LosePopup");
    RegisterOnce<RewardPopup>("RewardPopup");
    RegisterOnce<LevelRewardUI>("LevelRewardUI");
    RegisterOnce<VictoryStar>("VictoryStar");
}

}  // namespace Quarlow::UI
