#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Math.h"

namespace engine {

// What the window reports to the game loop; F11 (fullscreen) is handled inside, and Ctrl+Q
// reads as closing the window.
struct WindowEvent {
    enum class Kind {
        Quit,
        MouseDown,
        MouseUp,
        MouseMove,
        Wheel,
        Key,
        FocusLost,
        FocusGained,
        Pad
    };
    // A game controller's button; a push of the left stick past its dead zone reads as the
    // d-pad in that direction.
    enum class PadButton { Up, Down, Left, Right, A, B, LeftShoulder, RightShoulder, Start };
    Kind kind = Kind::Quit;
    // Mouse events: the point in drawable pixels, origin top left (left button only).
    Vec2 point{};
    // Wheel: notches, positive away from the player.
    float wheel = 0;
    SDL_Keycode key = SDLK_UNKNOWN;
    PadButton pad = PadButton::A;
};

// A resizable, high-DPI aware window with an accelerated renderer when there is one (the
// software one otherwise).
class SdlWindow {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;

    // Null with `error` when there is no video device or the window cannot be made.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, std::string& error,
                                           int width = DEFAULT_WIDTH, int height = DEFAULT_HEIGHT);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    std::vector<WindowEvent> PollEvents();
    void ToggleFullscreen();
    bool fullscreen() const { return fullscreen_; }
    bool vsync() const { return vsync_; }

    SDL_Renderer* renderer() const { return renderer_; }
    // The size of what is drawn, in pixels (larger than the window's size on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    // Writes what has been drawn this frame (call before Present) to a PNG or JPEG file by the
    // path's ending, a BMP file otherwise.
    bool SaveScreenshot(const std::string& path, std::string& error) const;
    void Present();

private:
    // Opens addresses with the desktop's handler while the window is open.
    class SystemOpener : public ApplicationBackend {
    public:
        bool OpenURL(const std::string& url) override;
    };

    SdlWindow() = default;
    Vec2 ToDrawable(int x, int y) const;
    void OpenController(int deviceIndex);
    void StickMoved(const SDL_ControllerAxisEvent& e, std::vector<WindowEvent>& out);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool vsync_ = false;
    std::vector<SDL_GameController*> controllers_;
    // The stick's direction on each axis (-1, 0, 1), so that a push reads once until released.
    int stickX_ = 0, stickY_ = 0;
    SystemOpener opener_;
};

}  // namespace engine
