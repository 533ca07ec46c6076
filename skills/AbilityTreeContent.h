#pragma once

namespace Quarlow::TowerDefense {

// The ability tree's manager and the behaviour objects of its custom entries.
void RegisterAbilityTreeContent();

}  // namespace Quarlow::TowerDefense
