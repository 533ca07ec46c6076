// A frame owes nothing to what the window showed before it: a stage's opaque sky covers every
// pixel when no bars show, and the bars and a see-through plain sky are drawn over a cleared
// window. Each case draws the same frame over two different leftovers and compares.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/Backdrop.h"
#include "engine/render/LookTable.h"
#include "support/CaseNames.h"
#include "window/RendererWindow.h"

namespace {

struct ClearCase {
    std::string name;
    std::string driver;
    bool backdrop = true;     // else the plain sky, see-through here
    int drawableWidth = 640;  // of the 640x360 window; narrower: bars beside the 16:9 area
};

void PrintTo(const ClearCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameClear : public ::testing::TestWithParam<ClearCase> {
protected:
    void SetUp() override {
        if (const std::string why =
                window_test::OpenRendererWindow(GetParam().driver, "frame clear test", x_, window_);
            !why.empty())
            GTEST_SKIP() << why;
        const std::string data = BRINDLE_DATA_DIR;
        ASSERT_TRUE(looks_.LoadDirectory(data + "/art/looks"));
        ASSERT_TRUE(backdrops_.LoadDirectory(data, looks_));
        world_ = std::make_unique<engine::World>();
        engine::GameObject* camera = engine::GameObject::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        engine::GameObject* monster = engine::GameObject::Create("Monster");
        monster->transform().SetLocalPosition({0.5f, -1.6f, 0});
        monster->AddComponent<engine::Figure>()->skin = "goblin";
        renderer_ = std::make_unique<engine::SdlSceneRenderer>(window_->renderer(), nullptr);
        renderer_->looks = &looks_;
        renderer_->groundY = -1.8f;
        renderer_->skyColor = {0.55f, 0.75f, 0.92f, 0.5f};
        if (GetParam().backdrop) {
            renderer_->backdrop = backdrops_.Find("greenwood");
            ASSERT_NE(renderer_->backdrop, nullptr);
        }
    }
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        window_.reset();
    }

    // The frame drawn over a window filled with `leftover`, as the drawable part reads back.
    std::vector<std::uint32_t> DrawnOver(SDL_Color leftover) {
        SDL_Renderer* sdl = window_->renderer();
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_SetRenderDrawColor(sdl, leftover.r, leftover.g, leftover.b, 255);
        SDL_RenderClear(sdl);
        const int width = GetParam().drawableWidth, height = 360;
        renderer_->Draw(*world_, width, height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        const SDL_Rect part{0, 0, width, height};
        EXPECT_EQ(
            SDL_RenderReadPixels(sdl, &part, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4),
            0);
        return pixels;
    }

    std::unique_ptr<XServer> x_;
    std::unique_ptr<engine::SdlWindow> window_;
    engine::LookTable looks_;
    engine::BackdropTable backdrops_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::SdlSceneRenderer> renderer_;
};

TEST_P(FrameClear, NoPixelOfTheLastPictureShowsThrough) {
    // The backdrop drawn whole, then copied from its kept picture (made on a still view's
    // second frame): the two leftovers are compared in the same state.
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "kept picture" : "drawn whole");
        renderer_->cacheBackdrop = cached;
        DrawnOver({0, 0, 255, 255});
        DrawnOver({0, 0, 255, 255});
        const std::vector<std::uint32_t> overMagenta = DrawnOver({255, 0, 255, 255});
        const std::vector<std::uint32_t> overGreen = DrawnOver({0, 255, 0, 255});
        EXPECT_EQ(renderer_->backdropCopied(), cached && GetParam().backdrop);
        ASSERT_EQ(overMagenta.size(), overGreen.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < overMagenta.size(); ++i)
            differing += overMagenta[i] != overGreen[i];
        EXPECT_EQ(differing, 0u);
    }
    const engine::ReferenceLayout& layout = renderer_->layout();
    if (GetParam().drawableWidth != 640) {
        // The corner is in a bar, which shows the bar colour.
        ASSERT_TRUE(layout.offset.x >= 1 || layout.offset.y >= 1);
        EXPECT_EQ(DrawnOver({255, 0, 255, 255}).front(), 0xFF000000u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameClear,
    ::testing::Values(ClearCase{"software_stage", "software", true, 640},
                      ClearCase{"software_stage_with_bars", "software", true, 560},
                      ClearCase{"software_plain_sky", "software", false, 640},
                      ClearCase{"opengl_stage", "opengl", true, 640},
                      ClearCase{"opengl_stage_with_bars", "opengl", true, 560}),
    case_names::Labelled<ClearCase>);

}  // namespace
