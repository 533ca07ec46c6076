#pragma once

#include "core/Stats.h"
#include "engine/content/Schema.h"

namespace Quarlow::TowerDefense {

// The authored fields of a stat block, as its members are named; every field is optional.
void Describe(engine::content::Schema<Stats>& s);

}  // namespace Quarlow::TowerDefense
