#pragma once

namespace Quarlow::TowerDefense {

// Registers the skill bullets, the status effect and the EffectData asset type with the content
// loader. Safe to call more than once.
void RegisterSkillBulletsContent();

}  // namespace Quarlow::TowerDefense
