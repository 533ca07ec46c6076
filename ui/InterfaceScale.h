#pragma once

namespace engine {
class World;
}  // namespace engine

namespace Quarlow::UI {

// Puts the player's interface scale on the world's screen. A scale larger than the active scene's
// screens can take is held to the largest that fits (worked out once per scene, the first time a
// scale above 100 % is asked for there), and that is logged.
void ApplyInterfaceScale(engine::World& world);

// The scale in percent the widgets are drawn at now (the player's, or the limit that holds it).
int ShownInterfaceScale(engine::World& world);

}  // namespace Quarlow::UI
