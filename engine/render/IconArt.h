#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// How much of a picture's edge keeps its size when the picture is stretched (nine-slice), in the
// picture's own units (an SVG's user units; one unit is one reference pixel on screen).
struct SliceBorder {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const SliceBorder&) const = default;
};

// Where widget pictures live under the art folder: "<art>/<name>.png" (an image of the same name
// replaces everything else), "<art>/icons/<name>.svg", and "<art>/icons/slices.json", which names
// the pictures drawn as nine slices: {"popup_panel": 24, "tab_active": [l, t, r, b]}.
namespace icon_art {

std::string PngPath(const std::string& artDir, const std::string& name);
std::string SvgPath(const std::string& artDir, const std::string& name);
std::string SlicesPath(const std::string& artDir);

// True when the file's first bytes read like an SVG document (an optional XML prologue and
// comments, then "<svg"). Cheap: reads at most the first few kilobytes.
bool LooksLikeSvg(const std::string& path);

// The slices of the art folder; a missing file is no slices. Problems are "<file>: <pointer>:
// <message>" lines (the file relative to `artDir`'s parent, as the content check prints files).
std::map<std::string, SliceBorder> ReadSlices(const std::string& artDir,
                                              std::vector<std::string>* problems = nullptr);

// Pictures another piece of work is still drawing: "<art>/icons/awaited.json", a list of names.
// While a name is listed, its missing picture is noted, not a fault; once its picture is there the
// entry is a problem (take it off). A missing file is an empty list.
std::vector<std::string> ReadAwaited(const std::string& artDir,
                                     std::vector<std::string>* problems = nullptr);

}  // namespace icon_art

}  // namespace engine
