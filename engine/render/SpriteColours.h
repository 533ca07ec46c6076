#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

// The plain colours of sprites that are drawn without a picture on purpose (the floating health
// bars, which are many and must stay cheap), read from "<art>/colours.json":
// {"hp_bar_frame": "#0D0A0AFF", ...}. A missing file is no colours; each malformed entry is a
// problem, with the file and its JSON pointer, and is left out.
std::map<std::string, Color> ReadSpriteColours(const std::string& artDir,
                                               std::vector<std::string>* problems);

}  // namespace engine
