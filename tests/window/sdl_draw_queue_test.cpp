// The world's draws that later opaque pixels cover are left out, and the picture stays the one
// drawing everything gives, pixel for pixel, on the software renderer and on OpenGL.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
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
#include "engine/backend/sdl/SdlDrawQueue.h"
#include "engine/backend/sdl/SdlSceneRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/render/LookTable.h"
#include "support/CaseNames.h"
#include "window/RendererWindow.h"

namespace {

// Pictures as rows of '#' (alpha 255), '+' (alpha 254), ',' (alpha 1) and '.' (clear).
struct SpansCase {
    std::string name;
    // At least one row, and all as long as the first, which gives the picture's width.
    std::vector<std::string> rows;
    // Per row: first and past-last touched pixel, then the longest fully opaque run.
    std::vector<std::array<int, 4>> spans;
};

// GoogleTest finds this through the type's namespace, so it has to stay beside SpansCase.
void PrintTo(const SpansCase& c, std::ostream* os) {
    *os << c.name;
}

class RowSpans : public ::testing::TestWithParam<SpansCase> {};

TEST_P(RowSpans, GiveWhatEachRowChangesAndItsLongestOpaqueRun) {
    const SpansCase& c = GetParam();
    const int height = static_cast<int>(c.rows.size());
    const int width = static_cast<int>(c.rows[0].size());
    // A row is padded past the picture's width, as a texture's pitch may be; the padding is
    // opaque so that reading past the row would show.
    const int stride = width + 3;
    // Starts fully opaque, and the loops below overwrite only the picture's own columns. With a
    // width of 7 the stride is 10, so a scan running into the padding would end "run_at_the_end"
    // at 10 instead of 7.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(stride) * height, 0xFFFFFFFFu);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char ch = c.rows[y][x];
            // Alpha is the top byte; the drawn pixels share one colour, so only alpha can tell
            // them apart.
            pixels[y * stride + x] = ch == '#'   ? 0xFF102030u
                                     : ch == '+' ? 0xFE102030u
                                     : ch == ',' ? 0x01102030u
                                                 : 0;
        }
    // The pitch is given in bytes, four for each pixel.
    const auto spans = engine::SdlDrawQueue::Spans(pixels.data(), width, height, stride * 4);
    ASSERT_EQ(spans.size(), c.spans.size());
    for (std::size_t y = 0; y < spans.size(); ++y) {
        const std::array<int, 4> got{spans[y].touch0, spans[y].touch1, spans[y].solid0,
                                     spans[y].solid1};
        // A clear row may come back as any range whose start is not before its end, so its exact
        // numbers are not compared.
        const bool clear = got[0] >= got[1], expectClear = c.spans[y][0] >= c.spans[y][1];
        EXPECT_EQ(clear, expectClear) << "row " << y;
        if (!expectClear) {
            EXPECT_EQ(got[0], c.spans[y][0]) << "row " << y;
            EXPECT_EQ(got[1], c.spans[y][1]) << "row " << y;
        }
        // The lengths are compared first, so where no solid pixel is expected the two ends must be
        // equal, wherever they lie. The start is checked only for a real run.
        EXPECT_EQ(got[3] - got[2], c.spans[y][3] - c.spans[y][2]) << "row " << y;
        if (c.spans[y][3] > c.spans[y][2]) {
            EXPECT_EQ(got[2], c.spans[y][2]) << "row " << y;
        }
    }
}

// In "#.###+##" the run from 2 to 5 wins with three pixels, as the '+' at 5 ends it. "..##..##"
// has two runs of equal length, and the first, from 2 to 4, is the one expected.
INSTANTIATE_TEST_SUITE_P(
    Pictures, RowSpans,
    ::testing::Values(SpansCase{"clear", {"....", "...."}, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
                      SpansCase{"faint_pixels_touch", {".,..,."}, {{1, 5, 0, 0}}},
                      SpansCase{"almost_opaque_is_not_solid", {"+++"}, {{0, 3, 0, 0}}},
                      SpansCase{
                          "longest_run", {"#.###+##", "..##..##"}, {{0, 8, 2, 5}, {2, 8, 2, 4}}},
                      SpansCase{"run_at_the_end", {".+#####"}, {{1, 7, 2, 7}}}),
    case_names::Labelled<SpansCase>);

using window_test::DriverCase;

// Draws one unchanged world with and without leaving out covered draws and reads both pictures
// back, so any difference comes from that switch alone.
class HiddenDraws : public ::testing::TestWithParam<DriverCase> {
protected:
    void SetUp() override {
        const DriverCase& c = GetParam();
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, with
        // whichever pointers were never filled being null.
        if (const std::string why =
                window_test::OpenRendererWindow(c.driver, "hidden draws test", x_, window_);
            !why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(looks_.LoadDirectory(std::string(BRINDLE_DATA_DIR) + "/art/looks"));
        world_ = std::make_unique<engine::World>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
        renderer_ = std::make_unique<engine::SdlSceneRenderer>(window_->renderer(), nullptr);
        // The renderer only points at the table, which must outlive it.
        renderer_->looks = &looks_;
    }
    // The renderer draws through the window's SDL renderer, so it goes before the window. The X
    // server, if one was started, stays until the fixture itself is destroyed, after the window
    // has closed.
    void TearDown() override {
        renderer_.reset();
        world_.reset();
        window_.reset();
    }

    std::vector<std::uint32_t> Picture(bool hideCovered) {
        int width = 0, height = 0;
        // The buffer follows the size the window really has, not the one asked for.
        window_->DrawableSize(width, height);
        renderer_->hideCovered = hideCovered;
        renderer_->Draw(*world_, width, height);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        // Rows are packed with no padding and in one fixed pixel format, so two pictures can be
        // compared number by number on either driver.
        EXPECT_EQ(SDL_RenderReadPixels(window_->renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                       pixels.data(), width * 4),
                  0);
        return pixels;
    }

    // Declared first and so destroyed last: the window needs its display to the end.
    std::unique_ptr<XServer> x_;
    std::unique_ptr<engine::SdlWindow> window_;
    engine::LookTable looks_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::SdlSceneRenderer> renderer_;
};

TEST_P(HiddenDraws, ACrowdDrawsTheSamePictureWithFewerDraws) {
    // A dense crowd of several kinds, both facings, a few see-through ones, at fractional places:
    // most of it is covered by what stands in front.
    const char* kinds[] = {"goblin", "orc", "skeleton", "wraith", "grunt"};
    // 37 and 97 share no factor, so 97 monsters in a row stand at 97 different x places, from -2.0
    // to about 2.13, on seven heights. Monster 10 has 370 % 97 = 79, which puts it at x 1.397 and
    // y -0.97. The steps of 5, 3 and 11 share no factor either, so kind, facing and see-through
    // mix freely.
    for (int i = 0; i < 600; ++i) {
        engine::GameObject* o = engine::GameObject::Create("Monster " + std::to_string(i));
        o->transform().SetLocalPosition(
            {-2.0f + static_cast<float>((i * 37) % 97) * 0.043f, -1.3f + (i % 7) * 0.11f, 0});
        engine::Figure* f = o->AddComponent<engine::Figure>();
        f->skin = kinds[i % 5];
        f->flipX = i % 3 == 0;
        // 55 of the 600 are see-through; what stands behind them still shows and must not be left
        // out on their account.
        if (i % 11 == 0) f->color = {1, 0.8f, 0.8f, 0.6f};
    }
    // Held back while its pictures are first made, then drawn whole from them.
    const std::vector<std::uint32_t> shown = Picture(true);
    // Read before the next Picture, which draws again and changes the counts.
    const std::size_t hidden = renderer_->hiddenDraws(), draws = renderer_->worldDraws();
    const std::vector<std::uint32_t> all = Picture(false);
    auto differing = [&all](const std::vector<std::uint32_t>& other) {
        // Pictures of unequal size count as wholly different, and the loop stays inside the
        // shorter one.
        std::size_t n = all.size() == other.size() ? 0 : all.size();
        for (std::size_t i = 0; i < all.size() && i < other.size(); ++i) n += all[i] != other[i];
        return n;
    };
    EXPECT_EQ(differing(shown), 0u) << "pixels";
    // Without this the test would also pass if nothing were left out. For 600 draws, more than 200
    // would have to be hidden.
    EXPECT_GT(hidden, draws / 3) << "of " << draws;
    EXPECT_EQ(differing(Picture(true)), 0u) << "pixels";
    // The same number after two more pictures: the count is for one picture, not a running total,
    // and the same draws are hidden again.
    EXPECT_EQ(renderer_->hiddenDraws(), hidden);
}

INSTANTIATE_TEST_SUITE_P(Renderers, HiddenDraws,
                         ::testing::Values(DriverCase{"software", "software"},
                                           DriverCase{"opengl", "opengl"}),
                         case_names::Labelled<DriverCase>);

}  // namespace
