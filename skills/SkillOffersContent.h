#pragma once

namespace Quarlow::TowerDefense {

// Registers the skill manager and the tower manager with the content loader. Safe to call more
// than once.
void RegisterSkillOffersContent();

}  // namespace Quarlow::TowerDefense
