#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Problem.h"

namespace engine::content {

class ContentDatabase;

// Every picture the content names has art: an image "<art>/<name>.png", a vector picture
// "<art>/icons/<name>.svg" (that starts like an SVG file) or a look (`hasLook`). Each missing one
// is reported where it is named, except the names in `awaited` (art still being drawn). Reads no
// picture: this runs without a window.
std::vector<Problem> CheckPictures(const ContentDatabase& db, const std::string& artDir,
                                   const std::function<bool(const std::string&)>& hasLook,
                                   const std::vector<std::string>& awaited = {});

}  // namespace engine::content
