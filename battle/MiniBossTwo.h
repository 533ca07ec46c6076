#pragma once

#include "battle/Boss.h"

namespace Quarlow::TowerDefense {

// A mini-boss that reports every attack to its skill slots, for skills reloaded by
// attacks.
class MiniBossTwo : public Boss {
public:
    void Attack() override;
};

}  // namespace Quarlow::TowerDefense
