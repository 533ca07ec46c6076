#pragma once

namespace Quarlow::TowerDefense {

enum class GameMode : int {
    Campaign = 0,
    Endless = 1,
};

// The player's fight speed; x1 and x2 are time scales 1 and 2.
enum class GameSpeed : int {
    x1 = 0,
    x2 = 1,
};

}  // namespace Quarlow::TowerDefense
