// The window backend as the game's application: it opens addresses for the game while it is open,
// and a quit the game asks for reaches the front end's loop as a closed window.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Application.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace {

bool HasQuit(const std::vector<engine::WindowEvent>& events) {
    for (const auto& e : events)
        if (e.kind == engine::WindowEvent::Kind::Quit) return true;
    return false;
}

TEST(SdlWindowApplication, QuitRequestClosesTheWindowLoopOnceAndTheOpenerLivesWithTheWindow) {
    // SDL's display-less driver: a window without a screen.
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    std::string error;
    auto window = engine::SdlWindow::Open("application test", error, 320, 200);
    if (!window) GTEST_SKIP() << error;
    EXPECT_NE(engine::Application::backend(), nullptr);

    EXPECT_FALSE(HasQuit(window->PollEvents()));
    engine::Application::Quit();
    EXPECT_TRUE(HasQuit(window->PollEvents()));
    // Asked once, reported once.
    EXPECT_FALSE(HasQuit(window->PollEvents()));
    EXPECT_FALSE(engine::Application::QuitRequested());

    window.reset();
    EXPECT_EQ(engine::Application::backend(), nullptr);
    EXPECT_FALSE(engine::Application::OpenURL("https://brindle.test.example/"));
}

}  // namespace
