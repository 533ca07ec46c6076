#pragma once

namespace Quarlow::TowerDefense {

// Registers the summoned units, drones and buildings, their areas, the group point, the fire
// wall and the mines with the content loader. Safe to call more than once.
void RegisterSummonSkillsContent();

}  // namespace Quarlow::TowerDefense
