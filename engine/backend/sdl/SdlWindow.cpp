#include "engine/backend/sdl/SdlWindow.h"

#include <SDL_image.h>
#include "engine/Application.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, std::string& error, int width,
                                           int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no video device: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w->window_) {
        error = std::string("the window could not be opened: ") + SDL_GetError();
        return nullptr;
    }
    // A software renderer (asked for, or the fallback) shows its frame faster through the window
    // system's own buffer than through a GL texture: about 1 ms against 6 at 1280x720 under Xvfb.
    // Only the software renderer uses that buffer; the environment may still say otherwise.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // SDL sends every draw at once when a render driver is named (it expects GL calls of the
    // program's own between them); the game makes none, so a named driver batches too. Under
    // llvmpipe a draw sent alone costs far more than its pixels.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_DEFAULT);
    w->renderer_ =
        SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0)
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    // A game without a controller subsystem still plays with the mouse and keys. Controllers
    // present now and plugged in later both arrive as device-added events.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        SDL_Log("no game controller support: %s", SDL_GetError());
    Application::SetBackend(&w->opener_);
    return w;
}

bool SdlWindow::SystemOpener::OpenURL(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

SdlWindow::~SdlWindow() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
    if (Application::backend() == &opener_) Application::SetBackend(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // Video stays initialised until the process ends: quitting it unloads the X11 libraries,
    // whose last allocations then read as leaks of an unknown module.
}

Vec2 SdlWindow::ToDrawable(int x, int y) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(dw, dh);
    const float sx = ww > 0 ? static_cast<float>(dw) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(dh) / wh : 1.0f;
    return {x * sx, y * sy};
}

void SdlWindow::OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    if (SDL_GameController* c = SDL_GameControllerOpen(deviceIndex)) controllers_.push_back(c);
}

void SdlWindow::StickMoved(const SDL_ControllerAxisEvent& e, std::vector<WindowEvent>& out) {
    using Pad = WindowEvent::PadButton;
    // Past half-way it is a push; back under a third it is released (no flicker at the edge).
    constexpr int PUSH = 16384, RELEASE = 10922;
    int* held = nullptr;
    Pad negative = Pad::Left, positive = Pad::Right;
    if (e.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        held = &stickX_;
    } else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        // The stick's y grows downward.
        held = &stickY_;
        negative = Pad::Up;
        positive = Pad::Down;
    }
    if (!held) return;
    const int v = e.value;
    const int now = v >= PUSH ? 1 : v <= -PUSH ? -1 : (v > -RELEASE && v < RELEASE) ? 0 : *held;
    if (now == *held) return;
    *held = now;
    if (now == 0) return;
    WindowEvent we;
    we.kind = WindowEvent::Kind::Pad;
    we.pad = now > 0 ? positive : negative;
    out.push_back(we);
}

std::vector<WindowEvent> SdlWindow::PollEvents() {
    std::vector<WindowEvent> out;
    // The game asked to quit: the front end closes as when the window is closed, saves included.
    if (Application::QuitRequested()) {
        Application::ClearQuitRequest();
        WindowEvent quit;
        quit.kind = WindowEvent::Kind::Quit;
        out.push_back(quit);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent we;
        switch (e.type) {
            case SDL_QUIT:
                we.kind = WindowEvent::Kind::Quit;
                out.push_back(we);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                we.kind = e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown
                                                        : WindowEvent::Kind::MouseUp;
                we.point = ToDrawable(e.button.x, e.button.y);
                out.push_back(we);
                break;
            case SDL_MOUSEMOTION:
                we.kind = WindowEvent::Kind::MouseMove;
                we.point = ToDrawable(e.motion.x, e.motion.y);
                out.push_back(we);
                break;
            case SDL_MOUSEWHEEL: {
                we.kind = WindowEvent::Kind::Wheel;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                we.point = ToDrawable(x, y);
                we.wheel = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) we.wheel = -we.wheel;
                out.push_back(we);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    ToggleFullscreen();
                    break;
                }
                // Ctrl+Q closes the game as the window's close button does.
                if (e.key.keysym.sym == SDLK_q && (e.key.keysym.mod & KMOD_CTRL)) {
                    we.kind = WindowEvent::Kind::Quit;
                    out.push_back(we);
                    break;
                }
                we.kind = WindowEvent::Kind::Key;
                we.key = e.key.keysym.sym;
                out.push_back(we);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                OpenController(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                std::erase_if(controllers_, [&](SDL_GameController* c) {
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                        return false;
                    SDL_GameControllerClose(c);
                    return true;
                });
                break;
            case SDL_CONTROLLERAXISMOTION:
                StickMoved(e.caxis, out);
                break;
            case SDL_CONTROLLERBUTTONDOWN: {
                using Pad = WindowEvent::PadButton;
                we.kind = WindowEvent::Kind::Pad;
                switch (e.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_DPAD_UP:
                        we.pad = Pad::Up;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                        we.pad = Pad::Down;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                        we.pad = Pad::Left;
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                        we.pad = Pad::Right;
                        break;
                    case SDL_CONTROLLER_BUTTON_A:
                        we.pad = Pad::A;
                        break;
                    case SDL_CONTROLLER_BUTTON_B:
                        we.pad = Pad::B;
                        break;
                    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                        we.pad = Pad::LeftShoulder;
                        break;
                    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                        we.pad = Pad::RightShoulder;
                        break;
                    case SDL_CONTROLLER_BUTTON_START:
                        we.pad = Pad::Start;
                        break;
                    default:
                        continue;
                }
                out.push_back(we);
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    we.kind = WindowEvent::Kind::FocusLost;
                    out.push_back(we);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    we.kind = WindowEvent::Kind::FocusGained;
                    out.push_back(we);
                }
                break;
            default:
                break;
        }
    }
    return out;
}

void SdlWindow::ToggleFullscreen() {
    const Uint32 flags = fullscreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, flags) == 0) fullscreen_ = !fullscreen_;
}

void SdlWindow::DrawableSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0)
        SDL_GetWindowSize(window_, &width, &height);
}

bool SdlWindow::SaveScreenshot(const std::string& path, std::string& error) const {
    int w = 0, h = 0;
    DrawableSize(w, h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        error = SDL_GetError();
        return false;
    }
    const auto endsWith = [&path](const char* ending) {
        const std::string e(ending);
        return path.size() >= e.size() && path.compare(path.size() - e.size(), e.size(), e) == 0;
    };
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels,
                                   surface->pitch) == 0;
    if (ok) {
        if (endsWith(".png"))
            ok = IMG_SavePNG(surface, path.c_str()) == 0;
        else if (endsWith(".jpg") || endsWith(".jpeg"))
            ok = IMG_SaveJPG(surface, path.c_str(), 90) == 0;
        else
            ok = SDL_SaveBMP(surface, path.c_str()) == 0;
    }
    if (!ok) error = SDL_GetError();
    SDL_FreeSurface(surface);
    return ok;
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace engine

#if defined(__SANITIZE_ADDRESS__)
// The D-Bus library that SDL's video start-up loads keeps a few allocations until exit, which
// SDL 2.26 no longer frees on quit; they are not the game's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
