#pragma once

#include <vector>

#include "engine/content/Problem.h"

namespace engine::content {
class ContentDatabase;
}

namespace Quarlow::TowerDefense {

// The designer's mistakes in slot skills that loading alone cannot see: a slot template of the
// wrong kind for the skill, an effect or unit template the slot cannot drive, a link to a skill
// that is no passive, a combination that its levels cannot reach.
std::vector<engine::content::Problem> CheckSlotSkills(const engine::content::ContentDatabase& db);

}  // namespace Quarlow::TowerDefense
