// The renderer keeps what it read of each object's components between frames: a component added
// or destroyed (even one only waiting to be destroyed), a figure appearing below an object and a
// new object at a freed address each show in the very next frame drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CircleCollider.h"

namespace {

struct Rgb {
    int r, g, b;
};

class SdlDrawRecords : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        std::string error;
        window_ = engine::SdlWindow::Open("draw records test", error);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        world_ = std::make_unique<engine::World>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        renderer_ = std::make_unique<engine::SdlSceneRenderer>(window_->renderer(), nullptr);
        renderer_->tagColors["Enemy"] = {1, 0, 0, 1};
    }
    void TearDown() override {
        renderer_.reset();
        world_.reset();
    }

    // The colour drawn at the world's origin (the middle of the picture).
    Rgb Centre() {
        int width = 0, height = 0;
        window_->DrawableSize(width, height);
        renderer_->Draw(*world_, width, height);
        const SDL_Rect at{width / 2, height / 2, 1, 1};
        std::uint32_t pixel = 0;
        SDL_RenderReadPixels(window_->renderer(), &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
        return {static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                static_cast<int>(pixel & 0xFF)};
    }
    static bool Near(Rgb a, engine::Color c) {
        auto close = [](int v, float f) { return std::abs(v - static_cast<int>(f * 255)) <= 3; };
        return close(a.r, c.r) && close(a.g, c.g) && close(a.b, c.b);
    }

    static constexpr engine::Color SHOT{1, 0.9f, 0.2f, 1};  // a projectile without a look
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::SdlSceneRenderer> renderer_;
};

TEST_F(SdlDrawRecords, ComponentsAddedOrDestroyedShowInTheNextFrame) {
    engine::GameObject* shot = engine::GameObject::Create("Shot");
    shot->AddComponent<engine::CircleCollider>();
    EXPECT_TRUE(Near(Centre(), SHOT));

    // A figure below the object: the figure draws (a plain body), the projectile does not.
    engine::GameObject* child = engine::GameObject::Create("Figure", shot);
    child->transform().SetLocalPosition({0, -0.5f, 0});
    engine::Figure* figure = child->AddComponent<engine::Figure>();
    EXPECT_TRUE(Near(Centre(), renderer_->figureColor));

    // Waiting to be destroyed is already gone, and stays gone once removed.
    engine::Destroy(figure);
    EXPECT_TRUE(Near(Centre(), SHOT));
    world_->Frame(0.016f);
    EXPECT_TRUE(Near(Centre(), SHOT));

    // A tagged body of a tag with a colour: the body is drawn in it, until the tag goes.
    shot->SetTag("Enemy");
    shot->AddComponent<engine::BoxCollider>()->size = {2, 2};
    EXPECT_TRUE(Near(Centre(), {1, 0, 0, 1}));
    shot->SetTag("");
    EXPECT_TRUE(Near(Centre(), SHOT));

    // A new object where the old one was is read as itself.
    engine::Destroy(shot);
    world_->Frame(0.016f);
    EXPECT_FALSE(Near(Centre(), SHOT));
    engine::GameObject* next = engine::GameObject::Create("Next");
    next->AddComponent<engine::Figure>()->transform().SetLocalPosition({0, -0.5f, 0});
    EXPECT_TRUE(Near(Centre(), renderer_->figureColor));
}

}  // namespace
