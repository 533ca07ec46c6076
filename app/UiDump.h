#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace engine {
class SdlSceneRenderer;
class SdlWindow;
}  // namespace engine

namespace brindle_app {

// What the window shows and what the player did, one line each, for tests and for a look at a
// run: texts as they change (by parent/name), the buttons a click can reach (window pixels),
// presses, focus.
class UiDump {
public:
    explicit UiDump(const std::string& file);
    ~UiDump();
    UiDump(const UiDump&) = delete;
    UiDump& operator=(const UiDump&) = delete;

    void Line(const std::string& line);
    void AfterDraw(const engine::SdlSceneRenderer& renderer, engine::SdlWindow& window);

private:
    std::FILE* out_ = nullptr;
    std::map<std::string, std::string> texts_;
    std::string buttons_;
};

}  // namespace brindle_app
