/*
 * Keeps each thread's application state and passes address opening to the installed backend. Quit
 * only raises a flag, which stays up until ClearQuitRequest, so the loop that reads it decides
 * when to stop.
 */
#include "engine/Application.h"

#include "engine/Log.h"

namespace engine {

namespace {
// A plain pointer that owns nothing: the backend must stay alive while installed, and
// SetBackend(nullptr) detaches it.
thread_local ApplicationBackend* currentBackend = nullptr;
thread_local bool quitRequested = false;
thread_local int frameRate = 60;
}  // namespace

bool Application::OpenURL(const std::string& url) {
    if (!currentBackend) {
        Log::Info("No system to open " + url + " with");
        return false;
    }
    if (currentBackend->OpenURL(url)) return true;
    Log::Warning("Could not open " + url);
    return false;
}

void Application::SetBackend(ApplicationBackend* backend) {
    currentBackend = backend;
}

ApplicationBackend* Application::backend() {
    return currentBackend;
}

void Application::Quit() {
    quitRequested = true;
}

bool Application::QuitRequested() {
    return quitRequested;
}

void Application::ClearQuitRequest() {
    quitRequested = false;
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    frameRate = framesPerSecond;
}

int Application::targetFrameRate() {
    return frameRate;
}

}  // namespace engine
