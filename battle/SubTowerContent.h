#pragma once

namespace engine::content {
template <class T>
class Schema;
}

namespace Quarlow::TowerDefense {

class SubTower;
class SubTowerRange;

// Registers the sub-tower and its range area with the content loader. Safe to call more than
// once.
void RegisterSubTowerContent();

void Describe(engine::content::Schema<SubTower>& s);
void Describe(engine::content::Schema<SubTowerRange>& s);

}  // namespace Quarlow::TowerDefense
