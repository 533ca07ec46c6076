// A game controller as SDL reports it, through a virtual device: the window turns its d-pad,
// stick and buttons into the game's pad events, a stick push once until it is let go.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlWindow.h"

namespace {

using engine::SdlWindow;
using engine::WindowEvent;
using Pad = WindowEvent::PadButton;

class SdlWindowController : public ::testing::Test {
protected:
    void SetUp() override {
        // No display needed: the dummy video driver makes a window in memory.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // The dummy window never has the focus, and SDL drops controller input to an unfocused
        // game unless told otherwise.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        std::string error;
        window_ = SdlWindow::Open("controller test", error, 320, 200);
        if (!window_) GTEST_SKIP() << "no window: " << error;
        device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                            SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(device_, 0) << SDL_GetError();
        stick_ = SDL_JoystickOpen(device_);
        ASSERT_NE(stick_, nullptr) << SDL_GetError();
        Poll();  // the device arrives and the window opens it
    }
    void TearDown() override {
        if (stick_) SDL_JoystickClose(stick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
        window_.reset();
    }
    std::vector<Pad> Poll() {
        SDL_JoystickUpdate();
        std::vector<Pad> pads;
        for (const WindowEvent& e : window_->PollEvents())
            if (e.kind == WindowEvent::Kind::Pad) pads.push_back(e.pad);
        return pads;
    }
    std::vector<Pad> Tap(SDL_GameControllerButton button) {
        SDL_JoystickSetVirtualButton(stick_, button, 1);
        std::vector<Pad> pads = Poll();
        SDL_JoystickSetVirtualButton(stick_, button, 0);
        for (Pad p : Poll()) pads.push_back(p);
        return pads;
    }
    std::vector<Pad> Stick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(stick_, axis, value);
        return Poll();
    }

    std::unique_ptr<SdlWindow> window_;
    int device_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

TEST_F(SdlWindowController, ButtonsReadAsTheGamesPadButtonsOncePerPress) {
    const std::vector<std::pair<SDL_GameControllerButton, Pad>> cases = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, Pad::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Pad::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Pad::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Pad::Right},
        {SDL_CONTROLLER_BUTTON_A, Pad::A},
        {SDL_CONTROLLER_BUTTON_B, Pad::B},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Pad::LeftShoulder},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Pad::RightShoulder},
        {SDL_CONTROLLER_BUTTON_START, Pad::Start},
    };
    for (const auto& [button, pad] : cases)
        EXPECT_EQ(Tap(button), std::vector<Pad>{pad}) << "button " << static_cast<int>(button);
    // Buttons the game does not use say nothing.
    EXPECT_TRUE(Tap(SDL_CONTROLLER_BUTTON_Y).empty());
}

TEST_F(SdlWindowController, AStickPushMovesOnceUntilItComesBackToTheMiddle) {
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000), std::vector<Pad>{Pad::Right});
    // Held, and wobbling between the release and push thresholds: no repeat.
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTX, 32767).empty());
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTX, 13000).empty());
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTX, 20000).empty());
    // Let go, then pushed again: one more move.
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTX, 0).empty());
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTX, 30000), std::vector<Pad>{Pad::Right});
    // Straight across to the other side is a push that way.
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTX, -30000), std::vector<Pad>{Pad::Left});
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTX, 0).empty());
    // Up on the stick is its negative y.
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTY, -30000), std::vector<Pad>{Pad::Up});
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_LEFTY, 0).empty());
    EXPECT_EQ(Stick(SDL_CONTROLLER_AXIS_LEFTY, 30000), std::vector<Pad>{Pad::Down});
    // The right stick is not the focus's.
    EXPECT_TRUE(Stick(SDL_CONTROLLER_AXIS_RIGHTX, 30000).empty());
}

}  // namespace
