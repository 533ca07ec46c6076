#pragma once

#include <optional>
#include <string>

#include "app/MatchRunner.h"
#include "app/SimPolicy.h"
#include "engine/backend/sdl/SdlWindow.h"

namespace engine {
class PointerInput;
class SdlHaptics;
class SdlSceneRenderer;
}  // namespace engine

namespace brindle_app {

class GameSession;
class PlayStress;
class ScreenWalk;
class StageLook;
class UiDump;

// What `brindle play` was asked for on its command line.
struct PlayOptions {
    SimOptions match;
    bool autoplay = false;
    std::optional<double> screenshotAt;
    std::string screenshotFile;
    std::optional<double> quitAfter;
    bool stats = false;
    int stress = 0;
    // "-": standard output.
    std::string dumpFile;
    std::string shotDir;
    double shotEvery = 0;
    // Off only when asked: a game in the window keeps the player's progress.
    bool keepProgress = true;
    // No match asked for: the game opens at its menu.
    bool menu = true;
    // Game frames per drawn frame: a debug switch that plays the same game faster.
    int fast = 1;
    // The test tools, in any build.
    bool debug = false;
    // A screen walk (its pictures go to shotDir), and the window's size.
    std::string walkFile;
    int windowWidth = engine::SdlWindow::DEFAULT_WIDTH;
    int windowHeight = engine::SdlWindow::DEFAULT_HEIGHT;
    // A match to play back (its inputs, not the player's), and where the first match's own
    // replay is written when it ends; the window closes at a match's end when asked.
    std::string replayFile;
    std::string recordFile;
    bool quitAtEnd = false;
};

// The front-end pieces a match in the window is played with.
struct Front {
    engine::SdlWindow& window;
    engine::SdlSceneRenderer& renderer;
    engine::PointerInput& input;
    engine::SdlHaptics& motor;
    UiDump& dump;
    StageLook& stage;
};

// Plays in the window until it closes or the run's time is up: a replay's match (begun as
// `replayBegun` says), the match the command line started, or the menu. Closes the session at
// the end and prints the --stats lines; returns the exit code.
int PlayInWindow(const PlayOptions& options, GameSession& session, Front front, PlayStress& stress,
                 std::optional<SimPolicy>& policy, ScreenWalk* walk, SimResult* replayBegun);

}  // namespace brindle_app
