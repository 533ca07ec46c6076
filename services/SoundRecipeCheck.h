#pragma once

#include <vector>

namespace engine::content {
class ContentDatabase;
struct Problem;
}  // namespace engine::content

// For `brindle data check`: every clip of a sound table that has no file needs a recipe of its
// name lasting the clip's length, and every recipe must sound as written. One problem per fault;
// one when no recipe book loaded at all.
std::vector<engine::content::Problem> CheckSoundRecipes(const engine::content::ContentDatabase& db);
