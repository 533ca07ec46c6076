// The interface scale as the window draws it: the widget layer is drawn larger around its anchors,
// and a click where a widget is drawn reaches it (the renderer's layout and the widgets' rectangles
// agree at every scale).

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace {

TEST(SdlInterfaceScale, WidgetsAreDrawnLargerAtTheirCornerAndClicksWhereDrawnReachThem) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    std::string error;
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::Open("scale test", error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    {
        engine::World world;
        engine::GameObject* root = engine::GameObject::Create("Canvas");
        root->AddComponent<engine::Canvas>();
        auto* full = root->AddComponent<engine::RectTransform>();
        full->anchorMin = {0, 0};
        full->anchorMax = {1, 1};
        full->sizeDelta = {0, 0};
        engine::GameObject* corner = engine::GameObject::Create("Corner", root);
        auto* rect = corner->AddComponent<engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {1, 1};
        rect->anchoredPosition = {-60, -50};
        rect->sizeDelta = {80, 80};
        corner->AddComponent<engine::Image>()->sprite = "button_setting";
        auto* button = corner->AddComponent<engine::Button>();

        int width = 0, height = 0;
        window->DrawableSize(width, height);
        engine::SdlSceneRenderer renderer(window->renderer(), nullptr);
        struct Drawn {
            float left, top, size;
        };
        auto draw = [&](float scale) {
            world.System<engine::Screen>().SetInterfaceScale(scale);
            renderer.Draw(world, width, height);
            const engine::Rect r = rect->rect();
            const engine::Vec2 topLeft = renderer.layout().ToDrawable({r.x, r.y + r.height});
            return Drawn{topLeft.x, topLeft.y, r.width * renderer.layout().scale};
        };
        const Drawn one = draw(1);
        for (float scale : {0.75f, 1.25f, 1.5f}) {
            const Drawn d = draw(scale);
            // Its size and its distance from the top right corner grow with the scale.
            EXPECT_NEAR(d.size, one.size * scale, 0.01f) << scale;
            EXPECT_NEAR(width - (d.left + d.size), (width - (one.left + one.size)) * scale, 0.01f)
                << scale;
            EXPECT_NEAR(d.top, one.top * scale, 0.01f) << scale;
            // A click on the drawn button, near its far corner, reaches it; a click just outside
            // it does not.
            const engine::Vec2 inside{d.left + 2, d.top + d.size - 2};
            const engine::Vec2 outside{d.left - 3, d.top + d.size - 2};
            EXPECT_EQ(engine::PointerInput::Target(renderer.widgets(),
                                                   renderer.layout().ToReference(inside)),
                      button)
                << scale;
            EXPECT_EQ(engine::PointerInput::Target(renderer.widgets(),
                                                   renderer.layout().ToReference(outside)),
                      nullptr)
                << scale;
        }
    }
    window.reset();
}

}  // namespace
