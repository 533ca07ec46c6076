#pragma once

#include <vector>

#include "engine/content/Problem.h"

namespace engine::content {

class ContentDatabase;

// The layout check over the loaded content: every template whose root is a widget and every scene
// with widgets is built (inactive, nothing wakes), its rows and columns arranged as the game
// arranges them, and each widget tree checked at every screen size. Trees under a canvas are also
// held to the screen's safe area; a template without a canvas is placed by the code that shows it.
std::vector<Problem> CheckLayouts(const ContentDatabase& db);

}  // namespace engine::content
