/*
 * Sets the player's interface scale, given in percent, on the screen and holds it to what the
 * active scene's layouts can take. Each scene's limit and the last logged case live in a world
 * system, so they are kept between calls and separately for each world.
 */
#include "ui/InterfaceScale.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/ComfortSettings.h"
#include "engine/Log.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/LayoutRule.h"

namespace Quarlow::UI {

namespace {

// The limit of each scene once worked out (every screen of the scene is laid out at every larger
// scale), and what was last logged as held.
struct ScaleLimitState final : engine::WorldSystem {
    explicit ScaleLimitState(engine::World&) {}
    std::map<std::string, float> limits;
    std::string reportedScene;
    int reportedFor = 0;
};

}  // namespace

void ApplyInterfaceScale(engine::World& world) {
    engine::Screen& screen = world.System<engine::Screen>();
    const int wanted = ComfortSettings::Current().interfaceScale;
    screen.SetInterfaceScale(static_cast<float>(wanted) / 100.0f);
    if (wanted <= 100) return;
    ScaleLimitState& state = world.System<ScaleLimitState>();
    const std::string& scene = world.activeScene().name();
    auto known = state.limits.find(scene);
    if (known == state.limits.end()) {
        // Stands for no limit. It is kept, and also stored for the scene, when there is no content
        // database or the database does not know the scene.
        float limit = 1e9f;
        if (const auto* db = engine::content::ContentDatabase::Current();
            db && db->HasScene(scene)) {
            std::vector<float> larger;
            for (int s : ComfortSettings::SCALES)
                if (s > 100) larger.push_back(static_cast<float>(s) / 100.0f);
            limit = engine::content::LargestFittingInterfaceScale(*db, larger, scene);
        }
        known = state.limits.emplace(scene, limit).first;
    }
    screen.SetInterfaceScaleLimit(known->second);
    // Read back after the limit is set, so it is the scale really in use.
    const int shown = ShownInterfaceScale(world);
    // Logged again only when the wanted scale or the scene differs from the last report, so
    // repeated calls do not fill the log.
    if (shown < wanted && (state.reportedFor != wanted || state.reportedScene != scene)) {
        state.reportedFor = wanted;
        state.reportedScene = scene;
        engine::Log::Info("Interface scale " + std::to_string(wanted) + "% does not fit the " +
                          scene + " screens; " + std::to_string(shown) + "% is used");
    }
}

int ShownInterfaceScale(engine::World& world) {
    // Rounded, not cut: a product of 109.9999 gives 110, where a plain cast would give 109 and
    // look like a scale held below the wanted one.
    return static_cast<int>(std::lround(world.System<engine::Screen>().interfaceScale() * 100));
}

}  // namespace Quarlow::UI
