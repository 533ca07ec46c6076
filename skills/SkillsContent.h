#pragma once

namespace Quarlow::TowerDefense {

// Registers the skill records and the skill components the fight uses (skill bag, slot base,
// boss slot base, the caster's meteor, the tomb) with the content loader. Safe to call more than
// once.
void RegisterSkillsContent();

}  // namespace Quarlow::TowerDefense
