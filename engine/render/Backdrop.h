#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/content/Problem.h"

namespace engine {

class LookTable;

// A row of one look repeated across the view, behind the fight or on the ground strip.
// Positions are world units: x along the view, y up from the ground line.
struct BackdropLayer {
    std::string look;
    // 0: as far as the sky (fixed to the view); 1: as near as the fight (moves with the world).
    // The layer follows the camera and the screen shake by this share.
    float depth = 0.5f;
    float spacing = 0;  // between copies; 0: a single copy at `x`
    float x = 0;
    float y = 0;
    float drift = 0;   // world units a second toward -x (clouds)
    float jitter = 0;  // each copy moved up to this far along x, by a hash of its place
    float scaleMin = 1, scaleMax = 1;
    float density = 1;    // share of the places that get a copy
    bool mirror = false;  // every other copy (by hash) faces the other way
};

// How one stage looks behind the fight: sky gradient, layers from far to near, ground strip.
struct Backdrop {
    Color skyTop{0.45f, 0.65f, 0.9f, 1};
    Color skyHorizon{0.8f, 0.9f, 0.95f, 1};
    // Boss levels: their own sky, else the usual one darkened.
    Color bossSkyTop{0.16f, 0.12f, 0.2f, 1};
    Color bossSkyHorizon{0.45f, 0.3f, 0.35f, 1};
    // Multiplies the layers and the ground on boss levels.
    Color bossShade{0.62f, 0.56f, 0.66f, 1};
    std::vector<BackdropLayer> layers;  // drawn in order: list the far ones first
    Color groundTop{0.36f, 0.3f, 0.22f, 1};
    Color groundBottom{0.22f, 0.18f, 0.13f, 1};
    Color groundEdge{0.3f, 0.45f, 0.2f, 1};
    float edgeHeight = 0.12f;  // world units of the edge band below the ground line
    std::vector<BackdropLayer> groundDetails;
};

// The backdrops by name (the file's name without ".json"), read from
// {"backdrop": {...}, "looks": {...}}: the file's own looks go into the look table, so that a
// designer adds a stage's look with one file.
class BackdropTable {
public:
    // Every <root>/art/backdrops/*.json, in name order. Looks named by the layers are checked
    // against `looks` (after the file's own looks went in). False when none loaded.
    bool LoadDirectory(const std::string& root, LookTable& looks);
    // One file's text; `file` is its path below the content root, as problems name it.
    bool LoadText(const std::string& name, const std::string& text, const std::string& file,
                  LookTable& looks);

    const Backdrop* Find(const std::string& name) const;
    const std::map<std::string, Backdrop>& backdrops() const { return backdrops_; }
    // Malformed files and entries; a malformed backdrop is not loaded.
    const std::vector<content::Problem>& problems() const { return problems_; }
    // Whether `name` was read but refused.
    bool Refused(const std::string& name) const;

    static constexpr const char* FOLDER = "art/backdrops";

private:
    std::map<std::string, Backdrop> backdrops_;
    std::vector<std::string> refused_;
    std::vector<content::Problem> problems_;
};

}  // namespace engine
