#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/content/Problem.h"

namespace engine::content {

class ContentDatabase;

// A rule of the game's that spans assets (for example: every sound the code plays has a clip).
using ContentRule = std::function<std::vector<Problem>(const ContentDatabase&)>;

// Loads the content under `root`, applies the extra rules to what loaded, and prints every problem
// as "<file>: <pointer>: <message>", one per line, then a count line. Returns the number of
// problems. The game's component and asset types must be registered first; the engine's own are
// registered here.
int Check(const std::string& root, std::ostream& out, const std::vector<ContentRule>& rules = {});

}  // namespace engine::content
