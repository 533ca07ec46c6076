/*
 * Describes the skill manager and the tower manager to content and registers both as components,
 * after the skill types they depend on.
 */
#include "skills/SkillOffersContent.h"

#include "battle/Tower.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "skills/SkillManager.h"
#include "skills/SkillsContent.h"
#include "skills/TowerManager.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

// The lists of owned skills are not described, because they start empty and fill through picks
// during the match.
void Describe(Schema<SkillManager>& s) {
    s.Field("towerManager", &SkillManager::towerManager);
    s.Field("skillList", &SkillManager::skillList);
}

void Describe(Schema<TowerManager>& s) {
    s.Field("baseTower", &TowerManager::baseTower);
}

void RegisterSkillOffersContent() {
    // The catalogue's record types come from there.
    RegisterSkillsContent();
    engine::content::ComponentRegistry::Register<SkillManager>("SkillManager");
    engine::content::ComponentRegistry::Register<TowerManager>("TowerManager");
}

}  // namespace Quarlow::TowerDefense
