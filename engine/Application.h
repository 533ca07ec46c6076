#pragma once

#include <string>

namespace engine {

// What the system does for the application: a front end with a real platform installs one.
class ApplicationBackend {
public:
    virtual ~ApplicationBackend() = default;
    // Opens the address with the system's handler (a browser for web pages); false on failure.
    virtual bool OpenURL(const std::string& url) = 0;
};

// The application as a whole: opening addresses with the system, the frame-rate target and the
// request to quit, which the front end's loop reads. State is per thread, like the world.
class Application {
public:
    // Without a backend (headless runs) nothing opens: the address is logged and false returned.
    static bool OpenURL(const std::string& url);
    static void SetBackend(ApplicationBackend* backend);
    static ApplicationBackend* backend();

    static void Quit();
    static bool QuitRequested();
    static void ClearQuitRequest();

    static void SetTargetFrameRate(int framesPerSecond);
    static int targetFrameRate();
};

}  // namespace engine
