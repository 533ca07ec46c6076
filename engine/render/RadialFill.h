#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

// The edge of a radially filled rectangle: the points where rays from its centre meet its border,
// from straight up clockwise (y grows downwards, as on screen) through `fill` of a full turn, at
// most `maxStep` degrees apart. With the centre they make a triangle fan. Empty when nothing
// shows.
std::vector<Vec2> RadialFillOutline(Vec2 topLeft, Vec2 size, float fill, float maxStep = 6);

}  // namespace engine
