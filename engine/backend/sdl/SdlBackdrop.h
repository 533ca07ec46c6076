#pragma once

#include <SDL.h>

#include <vector>

#include "engine/backend/sdl/SdlSceneRenderer.h"

namespace engine {

class Camera;
class Look;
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
    // The layers behind the fight; with `copied` (rows marked as MarkRows does, the still
    // picture to be copied over those of 1), a still layer's copies that lie in those rows only
    // are left out.
    static void DrawLayers(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                           const std::vector<unsigned char>* copied = nullptr);
    // The sky's colours and the layers that do not drift: the picture that stands still while
    // the camera does.
    static void DrawStill(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                          const SDL_FRect& area, Color tint);
    // The ground below the ground line, and the ground's details.
    static void DrawGround(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b, float y);
    // Marks the area's rows (row 0 is the area's top) that still layers may reach with 1, then
    // those the ground and drifting layers may reach with 2; `reach` more pixels either side of
    // the latter. The layers of rows of 1 are the same every frame while the camera and the
    // window stay as they are.
    static void MarkRows(SdlSceneRenderer& r, const Camera& camera, const Backdrop& b,
                         float groundY, const SDL_Rect& area, int reach,
                         std::vector<unsigned char>& rows);

private:
    // Calls fn(look, placement) for each copy of the layer the view may show.
    template <class Fn>
    static void EachCopy(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                         int index, float groundY, Color shade, Fn&& fn);
    static void DrawLayer(SdlSceneRenderer& r, const Camera& camera, const BackdropLayer& layer,
                          int index, float groundY, Color shade,
                          const std::vector<unsigned char>* copied);
    // What a copy of the look may reach, in drawable pixels.
    static void CopyBounds(const Look& look, const SdlSceneRenderer::Placement& p,
                           SDL_FRect& bounds);
};

}  // namespace engine
