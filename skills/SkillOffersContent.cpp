#include "skills/SkillOffersContent.h"

#include "battle/Tower.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "skills/SkillManager.h"
#include "skills/SkillsContent.h"
#include "skills/TowerManager.h"

namespace Quarlow::TowerDefense {

using engine::content::Schema;

void Describe(Schema<SkillManager>& s) {
    s.Field("towerManager", &SkillManager::towerManager);
    s.Field("skillList", &SkillManager::skillList);
}

void Describe(Schema<TowerManager>& s) {
    s.Field("baseTower", &TowerManager::baseTower);
}

namespace {
template <class T>
void RegisterOnce(const char* name) {
    if (!engine::content::ComponentRegistry::Find(name))
        engine::content::ComponentRegistry::Register<T>(name);
}
}  // namespace

void RegisterSkillOffersContent() {
    // The catalogue's record types come from there.
    RegisterSkillsContent();
    RegisterOnce<SkillManager>("SkillManager");
    RegisterOnce<TowerManager>("TowerManager");
}

}  // namespace Quarlow::TowerDefense
