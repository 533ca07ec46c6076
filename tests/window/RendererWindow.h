#pragma once

// A small window drawn by one of SDL's render drivers, for the tests that compare what the
// software renderer and OpenGL draw. OpenGL needs an X server; the software renderer draws
// without one.

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/backend/sdl/SdlWindow.h"
#include "support/XServer.h"

namespace window_test {

struct DriverCase {
    std::string name;
    std::string driver;  // SDL's render driver
};

inline void PrintTo(const DriverCase& c, std::ostream* os) {
    *os << c.name;
}

// Opens a 640x360 window on `driver`, starting an X server into `x` when the driver needs one.
// Returns why it could not (the caller skips its test), or an empty text.
inline std::string OpenRendererWindow(const std::string& driver, const char* title,
                                      std::unique_ptr<XServer>& x,
                                      std::unique_ptr<engine::SdlWindow>& window) {
    if (driver == "software") {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    } else {
        x = std::make_unique<XServer>();
        if (x->display().empty()) return "no X server";
        ::setenv("DISPLAY", x->display().c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver.c_str());
    }
    std::string error;
    window = engine::SdlWindow::Open(title, error, 640, 360);
    if (!window) return "no window: " + error;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(window->renderer(), &info);
    if (!info.name || driver != info.name)
        return "no " + driver + " renderer: " + (info.name ? info.name : "?");
    return "";
}

}  // namespace window_test
