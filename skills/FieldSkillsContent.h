#pragma once

namespace Quarlow::TowerDefense {

// Registers the field skills the slots open (black hole, thunder cloud) with the content loader.
// Safe to call more than once.
void RegisterFieldSkillsContent();

}  // namespace Quarlow::TowerDefense
