// Vector pictures drawn by the window: a sliced panel keeps its rim at any shape, an icon keeps
// its own shape, a bar's picture shows only its filled part, and sizes share bucketed textures in
// a bounded cache. Drawn by SDL's software renderer into memory: no display needed.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/backend/sdl/SdlIconCache.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace fs = std::filesystem;

namespace {

// 32 units square: a black rim 4 units wide round a white middle.
constexpr const char* kPanel =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <rect width="32" height="32" fill="#000000"/><rect x="4" y="4" width="24" height="24" fill="#FFFFFF"/>
</svg>)";
// Twice as tall as wide, all red.
constexpr const char* kTall =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="32" viewBox="0 0 16 32">
  <rect width="16" height="32" fill="#FF0000"/>
</svg>)";

class IconCache : public testing::Test {
protected:
    void SetUp() override {
        art_ = fs::temp_directory_path() /
               ("brindle-icons-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(art_ / "icons");
        Write("icons/panel.svg", kPanel);
        Write("icons/stretched.svg", kPanel);
        Write("icons/tall.svg", kTall);
        Write("icons/slices.json", R"({"panel": 4})");
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 400, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        cache_ = std::make_unique<engine::SdlIconCache>(renderer_);
        cache_->SetArtDir(art_.string());
    }
    void TearDown() override {
        cache_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        std::error_code ec;
        fs::remove_all(art_, ec);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(art_ / relative, std::ios::binary) << text;
    }
    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 255, 255);
        SDL_RenderClear(renderer_);
    }
    // 'k' black, 'w' white, 'r' red, 'b' the blue background, '?' anything else.
    char At(int x, int y) {
        SDL_RenderFlush(renderer_);
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
        Uint8 r, g, b;
        SDL_GetRGB(p, surface_->format, &r, &g, &b);
        auto near = [](int v, int want) { return std::abs(v - want) < 40; };
        if (near(r, 0) && near(g, 0) && near(b, 0)) return 'k';
        if (near(r, 255) && near(g, 255) && near(b, 255)) return 'w';
        if (near(r, 255) && near(g, 0) && near(b, 0)) return 'r';
        if (near(r, 0) && near(g, 0) && near(b, 255)) return 'b';
        return '?';
    }
    // Pixels from the box's left edge along a row until the colour first changes.
    int RunFromLeft(int x, int y) {
        const char c = At(x, y);
        int n = 0;
        while (At(x + n, y) == c) ++n;
        return n;
    }
    int RunFromTop(int x, int y) {
        const char c = At(x, y);
        int n = 0;
        while (At(x, y + n) == c) ++n;
        return n;
    }

    fs::path art_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlIconCache> cache_;
};

TEST_F(IconCache, ASlicedPanelKeepsAnEvenRimAtEveryShapeAndScale) {
    struct Box {
        SDL_FRect rect;
        float scale;
    };
    for (const Box& box : {Box{{10, 10, 360, 60}, 1}, Box{{10, 10, 60, 170}, 1},
                           Box{{10, 10, 300, 120}, 2}, Box{{20, 20, 100, 100}, 0.5f}}) {
        SCOPED_TRACE(std::to_string(box.rect.w) + "x" + std::to_string(box.rect.h) + " at " +
                     std::to_string(box.scale));
        Clear();
        ASSERT_TRUE(cache_->Draw("panel", box.rect, box.scale, {1, 1, 1, 1}));
        const int x = static_cast<int>(box.rect.x), y = static_cast<int>(box.rect.y);
        const int w = static_cast<int>(box.rect.w), h = static_cast<int>(box.rect.h);
        const int rim = static_cast<int>(4 * box.scale);
        EXPECT_EQ(At(x, y + h / 2), 'k');
        EXPECT_NEAR(RunFromLeft(x, y + h / 2), rim, 1);
        EXPECT_NEAR(RunFromTop(x + w / 2, y), rim, 1);
        EXPECT_EQ(At(x + w / 2, y + h / 2), 'w');
        EXPECT_EQ(At(x + w - 1, y + h / 2), 'k');
        EXPECT_EQ(At(x + w + 2, y + h / 2), 'b');
    }
    // The same picture unsliced keeps its shape instead: a square in the middle of the box.
    Clear();
    ASSERT_TRUE(cache_->Draw("stretched", {10, 10, 360, 60}, 1, {1, 1, 1, 1}));
    EXPECT_EQ(At(20, 40), 'b');
    EXPECT_EQ(At(160, 40), 'k');
    EXPECT_EQ(At(190, 40), 'w');
}

TEST_F(IconCache, AnIconFitsItsBoxKeepingItsShapeAndTakesTheTint) {
    Clear();
    ASSERT_TRUE(cache_->Draw("tall", {0, 0, 100, 100}, 1, {1, 1, 1, 1}));
    EXPECT_EQ(At(10, 50), 'b');
    EXPECT_EQ(At(30, 50), 'r');
    EXPECT_EQ(At(69, 50), 'r');
    EXPECT_EQ(At(90, 50), 'b');
    EXPECT_EQ(At(50, 1), 'r');
    EXPECT_EQ(At(50, 98), 'r');
    // Tinted black it draws black; see-through it leaves the background.
    ASSERT_TRUE(cache_->Draw("tall", {0, 0, 100, 100}, 1, {0, 0, 0, 1}));
    EXPECT_EQ(At(50, 50), 'k');
    Clear();
    ASSERT_TRUE(cache_->Draw("tall", {0, 0, 100, 100}, 1, {1, 1, 1, 0}));
    EXPECT_EQ(At(50, 50), 'b');
    EXPECT_FALSE(cache_->Draw("absent", {0, 0, 100, 100}, 1, {1, 1, 1, 1}));
    EXPECT_FALSE(cache_->Has("absent"));
}

TEST_F(IconCache, ABarsPictureShowsOnlyItsFilledPart) {
    Clear();
    const SDL_FRect bar{0, 0, 300, 40}, filled{0, 0, 120, 40};
    ASSERT_TRUE(cache_->Draw("panel", bar, 1, {1, 1, 1, 1}, &filled));
    EXPECT_EQ(At(1, 20), 'k');
    EXPECT_EQ(At(100, 20), 'w');
    EXPECT_EQ(At(119, 20), 'w');
    EXPECT_EQ(At(125, 20), 'b');
    EXPECT_EQ(At(298, 20), 'b');
}

TEST_F(IconCache, NearbySizesShareOneTextureAndTheCacheStaysBounded) {
    Clear();
    cache_->Draw("tall", {0, 0, 50, 100}, 1, {1, 1, 1, 1});
    cache_->Draw("tall", {0, 0, 51, 102}, 1, {1, 1, 1, 1});
    cache_->Draw("tall", {0, 0, 52, 104}, 1, {1, 1, 1, 1});
    EXPECT_EQ(cache_->rasterised(), 1u);
    cache_->Draw("tall", {0, 0, 100, 200}, 1, {1, 1, 1, 1});
    EXPECT_EQ(cache_->rasterised(), 2u);
    // A sliced picture is made once per scale, whatever the box.
    cache_->Draw("panel", {0, 0, 300, 40}, 1, {1, 1, 1, 1});
    cache_->Draw("panel", {0, 0, 40, 180}, 1, {1, 1, 1, 1});
    EXPECT_EQ(cache_->rasterised(), 3u);
    for (int side = 10; side < 1000; side += 2)
        cache_->Draw("tall", {0, 0, static_cast<float>(side), static_cast<float>(side)}, 1,
                     {1, 1, 1, 1});
    EXPECT_LE(cache_->textures(), engine::SdlIconCache::MAX_TEXTURES);
    // Buckets are never below the size asked for and at most an eighth (or 4 pixels) above it.
    for (float px : {1.f, 9.f, 37.f, 100.f, 333.f, 1000.f}) {
        const int b = engine::SdlIconCache::Bucket(px);
        EXPECT_GE(b, px);
        EXPECT_LE(b, std::max(px * 1.125f + 1, px + 8));
    }
}

// The scene renderer picks a widget's picture in order: an image file of the sprite's name, then
// its SVG, then a plain box of the sprite's colour; a filled bar shows its picture as far as it
// is filled.
TEST_F(IconCache, TheRendererPrefersTheImageFileThenTheSvgThenThePlainColour) {
    SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(green, nullptr, SDL_MapRGB(green->format, 0, 255, 0));
    ASSERT_EQ(IMG_SavePNG(green, (art_ / "both.png").string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(green);
    Write("icons/both.svg", kTall);
    Write("icons/vector.svg", kTall);

    engine::World world;
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>()->referenceResolution = {400, 200};
    auto place = [&](const char* sprite, float x, engine::ImageFill fill, float amount) {
        auto* go = engine::GameObject::Create(sprite, canvas);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = {x, 100};
        r->sizeDelta = {50, 100};
        auto* image = go->AddComponent<engine::Image>();
        image->sprite = sprite;
        image->fillMethod = fill;
        image->fillAmount = amount;
    };
    place("both", 0, engine::ImageFill::Simple, 1);
    place("vector", 100, engine::ImageFill::Simple, 1);
    place("plain", 200, engine::ImageFill::Simple, 1);
    place("vector", 300, engine::ImageFill::Vertical, 0.5f);

    engine::SdlSceneRenderer renderer(renderer_, nullptr);
    renderer.artDir = art_.string();
    renderer.spriteColors["plain"] = {1, 1, 1, 1};
    renderer.skyColor = {0, 0, 1, 1};
    renderer.Draw(world, 400, 200);
    // The top half of the screen is 0..99 in drawable rows; the widgets fill rows 0..99.
    auto green_at = [&](int x, int y) {
        SDL_RenderFlush(renderer_);
        const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
        Uint8 r, g, b;
        SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], surface_->format, &r, &g, &b);
        return g > 200 && r < 60 && b < 60;
    };
    EXPECT_TRUE(green_at(25, 50));
    EXPECT_EQ(At(125, 50), 'r');
    EXPECT_EQ(At(225, 50), 'w');
    // The half-filled bar: its lower half shows the picture, its upper half the sky.
    EXPECT_EQ(At(325, 75), 'r');
    EXPECT_NE(At(325, 25), 'r');
}

}  // namespace
