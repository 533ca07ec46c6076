// The backdrop's still part is copied from a picture kept while the view stands still; the frame
// is the one drawing it all gives, pixel for pixel, on the software renderer and on OpenGL, on
// every shipped stage, with its clouds drifting and a crowd in front.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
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
#include "engine/render/FightMarks.h"
#include "engine/render/LookTable.h"
#include "support/CaseNames.h"
#include "window/RendererWindow.h"

namespace {

using window_test::DriverCase;

class BackdropCache : public ::testing::TestWithParam<DriverCase> {
protected:
    void SetUp() override {
        const DriverCase& c = GetParam();
        if (const std::string why =
                window_test::OpenRendererWindow(c.driver, "backdrop cache test", x_, window_);
            !why.empty())
            GTEST_SKIP() << why;
        const std::string data = BRINDLE_DATA_DIR;
        ASSERT_TRUE(looks_.LoadDirectory(data + "/art/looks"));
        ASSERT_TRUE(backdrops_.LoadDirectory(data, looks_));
        world_ = std::make_unique<engine::World>();
        camera_ = engine::GameObject::Create("Main Camera");
        camera_->SetTag("MainCamera");
        camera_->AddComponent<engine::Camera>();
        // A crowd in front, some of it see-through, as a match has.
        const char* kinds[] = {"goblin", "orc", "skeleton"};
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* o = engine::GameObject::Create("Monster " + std::to_string(i));
            o->transform().SetLocalPosition({-4.0f + static_cast<float>(i) * 0.23f, -1.6f, 0});
            engine::Figure* f = o->AddComponent<engine::Figure>();
            f->skin = kinds[i % 3];
            if (i % 5 == 0) f->color = {1, 1, 1, 0.5f};
        }
        renderer_ = std::make_unique<engine::SdlSceneRenderer>(window_->renderer(), nullptr);
        renderer_->looks = &looks_;
        renderer_->groundY = -1.8f;
        renderer_->marks = &marks_;
    }
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        window_.reset();
    }

    std::vector<std::uint32_t> Picture(bool cached) {
        int width = 0, height = 0;
        window_->DrawableSize(width, height);
        renderer_->cacheBackdrop = cached;
        renderer_->Draw(*world_, width, height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        EXPECT_EQ(SDL_RenderReadPixels(window_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       pixels.data(), width * 4),
                  0);
        return pixels;
    }

    // Pixels that differ from the picture drawn whole at the same moment.
    std::size_t Differing() {
        const std::vector<std::uint32_t> cached = Picture(true);
        copied_ = renderer_->backdropCopied();
        const std::vector<std::uint32_t> whole = Picture(false);
        std::size_t n = cached.size() == whole.size() ? 0 : whole.size();
        for (std::size_t i = 0; i < cached.size() && i < whole.size(); ++i)
            n += cached[i] != whole[i];
        return n;
    }

    std::unique_ptr<XServer> x_;
    std::unique_ptr<engine::SdlWindow> window_;
    engine::LookTable looks_;
    engine::BackdropTable backdrops_;
    engine::FightMarks marks_;
    std::unique_ptr<engine::World> world_;
    engine::GameObject* camera_ = nullptr;
    bool copied_ = false;  // by the last Differing's cached picture
    std::unique_ptr<engine::SdlSceneRenderer> renderer_;
};

TEST_P(BackdropCache, EveryStageDrawsTheSamePictureFromItsStillPart) {
    ASSERT_GE(backdrops_.backdrops().size(), 4u);
    for (const auto& [name, backdrop] : backdrops_.backdrops()) {
        for (const bool boss : {false, true}) {
            SCOPED_TRACE(name + (boss ? " (boss)" : ""));
            renderer_->backdrop = &backdrop;
            renderer_->bossSky = boss;
            const std::size_t builds = renderer_->backdropBuilds();
            // The first frame of a new view is drawn as ever; the second makes the picture.
            for (int frame = 0; frame < 4; ++frame) {
                // The clouds drift between frames.
                world_->clock().unscaledTime += 0.7;
                EXPECT_EQ(Differing(), 0u) << "frame " << frame;
                EXPECT_EQ(copied_, frame > 0) << "frame " << frame;
            }
            EXPECT_EQ(renderer_->backdropBuilds(), builds + 1);
        }
    }
}

TEST_P(BackdropCache, AMovedCameraIsDrawnAsEverAndKeptAgainOnceItStandsStill) {
    renderer_->backdrop = backdrops_.Find("greenwood");
    ASSERT_NE(renderer_->backdrop, nullptr);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(Differing(), 0u);
    const std::size_t builds = renderer_->backdropBuilds();
    for (int frame = 0; frame < 3; ++frame) {
        camera_->transform().SetLocalPosition({0.37f * static_cast<float>(frame + 1), 0, 0});
        EXPECT_EQ(Differing(), 0u) << "moving, frame " << frame;
        EXPECT_FALSE(copied_);
    }
    EXPECT_EQ(Differing(), 0u);
    EXPECT_TRUE(copied_);
    EXPECT_EQ(renderer_->backdropBuilds(), builds + 1);
}

TEST_P(BackdropCache, AShakenViewKeepsItsPictureAndItsSkyAndGroundWhereTheyWere) {
    renderer_->backdrop = backdrops_.Find("greenwood");
    ASSERT_NE(renderer_->backdrop, nullptr);
    for (int frame = 0; frame < 3; ++frame) Picture(true);
    const std::size_t builds = renderer_->backdropBuilds();
    marks_.Shake(0.3f, world_->clock().unscaledTime);
    world_->clock().unscaledTime += 0.05;
    const std::vector<std::uint32_t> cached = Picture(true);
    EXPECT_TRUE(renderer_->backdropCopied());
    EXPECT_EQ(renderer_->backdropBuilds(), builds);
    const std::vector<std::uint32_t> whole = Picture(false);
    // The ground and the sky above the layers are drawn as ever; the layers move with the
    // nearest of them, so only their far copies stand a little off.
    int width = 0, height = 0;
    window_->DrawableSize(width, height);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < cached.size(); ++i) differing += cached[i] != whole[i];
    EXPECT_LT(differing, cached.size() / 10);
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(cached[static_cast<std::size_t>(x)], whole[static_cast<std::size_t>(x)]);
        const std::size_t bottom = static_cast<std::size_t>(height - 1) * width + x;
        EXPECT_EQ(cached[bottom], whole[bottom]);
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, BackdropCache,
                         ::testing::Values(DriverCase{"software", "software"},
                                           DriverCase{"opengl", "opengl"}),
                         case_names::Labelled<DriverCase>);

}  // namespace
