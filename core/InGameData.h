#pragma once

namespace Quarlow::TowerDefense {

// The authored game-wide tuning numbers. Every value comes from the content; the zeros here only
// stand until it is loaded.
struct InGameData {
    float TOWER_HEALTH_RESTORE_AMOUNT = 0;
    // Start of the tower's EXP curve; every level adds a fixed 15 % of it (CommonFunction).
    int TOWER_STARTING_EXP_REQUIRED = 0;
    float AUTO_RECOVER_HP_TICK = 0;
    float TOWER_ATTACK_SPEED_BASE = 0;
    float MONSTER_ATTACK_SPEED_BASE = 0;
    float CHARACTER_ATTACK_SPEED_BASE = 0;
    float MONSTER_SPAWNER_RANDOM_TIMER_MIN = 0;
    float MONSTER_SPAWNER_RANDOM_TIMER_MAX = 0;
    float BULLET_ARC_HEIGHT_MIN = 0;
    float BULLET_ARC_HEIGHT_MAX = 0;
    int MINUTES_PER_ENERGY = 0;
    int MAX_ENERGY = 0;
    float THIRD_STAR_TIMER = 0;
    int MAX_GEM_FREE_DAILY = 0;
    int MAX_GOLD_FREE_DAILY = 0;
    int ENERGY_PER_CAMPAIGN = 0;
    int ENERGY_PER_ENDLESS = 0;
    float PUSH_AMOUNT = 0;
    float BURN_TICK = 0;
};

}  // namespace Quarlow::TowerDefense
