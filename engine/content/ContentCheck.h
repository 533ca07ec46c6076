#pragma once

#include <ostream>
#include <string>

namespace engine::content {

// Loads the content under `root` and prints every problem as "<file>: <pointer>: <message>", one
// per line, then a count line. Returns the number of problems. The game's component and asset
// types must be registered first; the engine's own are registered here.
int Check(const std::string& root, std::ostream& out);

}  // namespace engine::content
