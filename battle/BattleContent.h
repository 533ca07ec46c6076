#pragma once

namespace engine::content {
template <class T>
class Schema;
}

namespace Quarlow::TowerDefense {

class Character;
class TowerRange;

// Registers the battle actors (characters, monsters and their kinds, the tower, projectiles) and
// the hero records with the content loader. Safe to call more than once.
void RegisterBattleContent();

// The authored fields of the bases that other folders' kinds inherit.
void Describe(engine::content::Schema<Character>& s);
void Describe(engine::content::Schema<TowerRange>& s);

}  // namespace Quarlow::TowerDefense
