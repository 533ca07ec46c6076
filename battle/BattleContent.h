#pragma once

namespace Quarlow::TowerDefense {

// Registers the battle actors (characters, monsters and their kinds, the tower, projectiles) and
// the hero records with the content loader. Safe to call more than once.
void RegisterBattleContent();

}  // namespace Quarlow::TowerDefense
