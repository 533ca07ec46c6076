#pragma once

namespace Quarlow::TowerDefense {

// Registers the core frame's authored types (the tuning record, the game-wide state and the battle
// anchors) with the content loader.
void RegisterCoreContent();

}  // namespace Quarlow::TowerDefense
