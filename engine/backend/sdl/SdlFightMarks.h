#pragma once

#include <string>

#include "engine/backend/sdl/SdlSceneRenderer.h"

namespace engine {

// Draws what the fight's notices leave for the scene renderer: death bursts in the dead
// monster's colours, and a fallen tower as a tilted, broken, smoking ruin.
class SdlFightMarks {
public:
    static void DrawBursts(SdlSceneRenderer& r, const Camera& camera);
    // `p`: where the standing tower would be drawn.
    static void DrawRuin(SdlSceneRenderer& r, const Look& look, const std::string& animation,
                         const SdlSceneRenderer::Placement& p);
};

}  // namespace engine
