#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/content/Problem.h"
#include "engine/ui/LayoutCheck.h"

namespace engine {

// The widget tree the player sees now, as the layout check reads it: the active widgets under
// `root`, each named by its path of object names (`file` is `where`, the pointer that path).
// A pool (a holder without an area that lets its children overlap: health bars, damage numbers,
// flying coins) hangs from the root, since the code places its widgets anywhere on the canvas.
LayoutBox DescribeLiveTree(const GameObject& root, const std::string& where);

// The layout check of every active canvas of the world (a canvas inside another is part of the
// outer one), on a screen of `screen` pixels.
std::vector<content::Problem> CheckLiveLayout(const World& world, ScreenSize screen,
                                              const std::string& where);

}  // namespace engine
