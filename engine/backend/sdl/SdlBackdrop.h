#pragma once

#include <SDL.h>

namespace engine {

class Camera;
struct Backdrop;
struct BackdropLayer;
struct Color;
class SdlSceneRenderer;

// Draws a stage's backdrop for the scene renderer: the sky's gradient, its layers far to near
// with parallax (camera, drift and shake by depth), and the ground strip with its details.
class SdlBackdrop {
public:
    // The whole picture, top to horizon; `tint` is the sky figure's colour (a storm darkens it).
    static void DrawSky(SdlSceneRenderer& r, const Backdrop& b, const SDL_FRect& area, Color tint);
    // The layers behind the fight.
    static void DrawLayers(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b);
    // The ground below the ground line, and the ground's details.
    static void DrawGround(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b, float y);

private:
    static void DrawLayer(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                          int index, float groundY, Color shade);
};

}  // namespace engine
