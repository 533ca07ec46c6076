#pragma once

#include <string>
#include <vector>

#include "engine/content/Problem.h"

namespace engine::content {

class ContentDatabase;

// The layout check over the loaded content: every template whose root is a widget and every scene
// with widgets is built (inactive, nothing wakes), its rows and columns arranged as the game
// arranges them, and each widget tree checked at every screen size. Trees under a canvas are also
// held to the screen's safe area; a template without a canvas is placed by the code that shows it.
std::vector<Problem> CheckLayouts(const ContentDatabase& db);
// The same with the canvases laid out as the player's interface scale lays them out; with
// `onlyScene`, only the trees of that scene.
std::vector<Problem> CheckLayoutsAt(const ContentDatabase& db, float interfaceScale,
                                    const std::string& onlyScene = "");

// The largest of `scales` at which the screens of `scene` (every screen when empty) still fit: no
// widget is reported (off its parent or the screen, over a sibling, a text too long) that is not
// already reported at 1. 1 when none of them fits.
float LargestFittingInterfaceScale(const ContentDatabase& db, const std::vector<float>& scales,
                                   const std::string& scene = "");

}  // namespace engine::content
