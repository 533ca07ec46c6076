#pragma once

#include "battle/MonsterBullet.h"

namespace Quarlow::TowerDefense {

// A spinning monster bullet: a full turn every half second for as long as it flies. Its template
// sets isRotate so that homing does not turn it.
class MonsterAxe : public MonsterBullet {
public:
    static constexpr float TURN_SECONDS = 0.5f;

    void Start() override;
};

}  // namespace Quarlow::TowerDefense
