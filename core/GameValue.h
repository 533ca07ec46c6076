/*
 * Holds compile-time gameplay limits and the strings that name animations, skins and sound clips,
 * so that other code refers to a constant instead of repeating a literal. The sound constants are
 * also gathered into the SOUNDS table, where each one is paired with its own identifier and can be
 * walked in a loop. A macro builds the rows from the constants themselves, so a changed clip
 * string reaches the table without a second edit. Adding a sound takes three steps: the constant,
 * its row in the table, and the array size in both the declaration and the definition.
 */
#pragma once

#include <array>
#include <string_view>

namespace Quarlow::TowerDefense {

// One row of SOUNDS: Name is the identifier of the constant and Clip is the string it holds, for
// example "SOUND_BOLT" and "fireicebolt". Both are views that own no text. The rows built here
// point at string literals, which live for the whole program; a row made from a temporary string
// would dangle.
struct SoundName {
    std::string_view Name;
    std::string_view Clip;
};

// Gameplay limits, animation and skin names, and sound clip names.
struct GAME_VALUE {
    // The struct is used purely as a scope for static constants, so constructing one is a compile
    // error. Members are reached as GAME_VALUE::NAME.
    GAME_VALUE() = delete;

    // Declared float although the value is whole, so arithmetic with it stays in floating point: 1
    // / 2 in int would give 0, while TICK_TIME / 2 gives 0.5.
    static constexpr float TICK_TIME = 1;
    // This and the next limit are both 5 but are independent constants; changing one leaves the
    // other as it is.
    static constexpr int MAX_SKILL_LEVEL = 5;
    static constexpr int MAX_SLOT_PER_SKILL_TYPE = 5;
    static constexpr int MAX_TOWER_SLOT = 3;
    static constexpr float DELAY_ARROW_ANIMATION = 0.6f;

    // These strings are lookup keys, so their spelling and case must match the animation names in
    // the content exactly. The compiler can't check that: a misspelt name still builds and simply
    // matches nothing when it is compared.
    static constexpr std::string_view ANIMATION_ATTACK_BOW = "attack_bow";
    static constexpr std::string_view ANIMATION_ATTACK_MAGIC = "attack_magic";
    static constexpr std::string_view ANIMATION_ATTACK_MAGIC_EXPLOSION = "attack_magic_explosion";
    static constexpr std::string_view ANIMATION_ATTACK_MELEE = "attack_melee";
    static constexpr std::string_view ANIMATION_ATTACK_RANGE = "attack_range";
    static constexpr std::string_view ANIMATION_ATTACK_SPEAR = "attack_spear";
    static constexpr std::string_view ANIMATION_DIE = "die";
    static constexpr std::string_view ANIMATION_MOVE = "move";
    static constexpr std::string_view ANIMATION_IDLE = "idle";
    // The plain attack name, distinct from the attack_ variants above. An exact comparison with
    // "attack" does not match "attack_bow", but a prefix test would match them all.
    static constexpr std::string_view ANIMATION_ATTACK = "attack";
    static constexpr std::string_view SUB_TOWER_SKIN = "Sub";
    // The save record's TowerSkin field starts out as "A", the same text as this constant but
    // written there as a separate literal. Changing the string here alone would leave new and
    // existing saves holding a skin name that no longer equals it.
    static constexpr std::string_view TOWER_SKIN_LEVEL_1 = "A";
    static constexpr std::string_view TOWER_SKIN_LEVEL_2 = "B";
    // Idle names run from level 1 to level 4, while the skin constants above cover levels 1 and 2
    // only, so a level number can't be used to pick from both sets in the same way.
    static constexpr std::string_view TOWER_ANIMATION_IDLE_LEVEL_1 = "idle1";
    static constexpr std::string_view TOWER_ANIMATION_IDLE_LEVEL_2 = "idle2";
    static constexpr std::string_view TOWER_ANIMATION_IDLE_LEVEL_3 = "idle3";
    static constexpr std::string_view TOWER_ANIMATION_IDLE_LEVEL_4 = "idle4";
    // Growth names carry the level being reached, so going from level 2 to level 3 is "upto3". The
    // set starts at 2 because nothing grows into level 1.
    static constexpr std::string_view TOWER_ANIMATION_GROW_LEVEL_2 = "upto2";
    static constexpr std::string_view TOWER_ANIMATION_GROW_LEVEL_3 = "upto3";
    static constexpr std::string_view TOWER_ANIMATION_GROW_LEVEL_4 = "upto4";
    // Holds the same text as ANIMATION_ATTACK but is a constant of its own, so the hero's name can
    // change without affecting other users of "attack".
    static constexpr std::string_view HERO_ANIMATION_ATTACK = "attack";
    // The same text also appears as SOUND_BOSS1_SKILL. One names an animation and the other a
    // clip, so renaming either asset means editing only its own constant.
    static constexpr std::string_view ANIMATION_BOSS1_SKILL = "boss1_skill";

    // The names of the audio manager's clips.
    static constexpr std::string_view SOUND_BLACKHOLE = "blackhole";
    static constexpr std::string_view SOUND_FIREWALL = "firewall";
    // The clip string can't be worked out from the identifier: lowering the case of SOUND_BOLT
    // would give "bolt", not "fireicebolt". This is why SOUNDS stores both the name and the clip.
    static constexpr std::string_view SOUND_BOLT = "fireicebolt";
    static constexpr std::string_view SOUND_METEOR = "meteor";
    static constexpr std::string_view SOUND_MINE = "mine";
    static constexpr std::string_view SOUND_ROCKET = "rocket";
    static constexpr std::string_view SOUND_THUNDER = "thunder";
    static constexpr std::string_view SOUND_BOSS1_DIE = "boss1_die";
    static constexpr std::string_view SOUND_BOSS1_SKILL = "boss1_skill";
    static constexpr std::string_view SOUND_BOSS1_APPEAR = "boss1_appear";
    static constexpr std::string_view SOUND_BOSS2_ATTACK1 = "boss2_attack1";
    static constexpr std::string_view SOUND_BOSS2_ATTACK2 = "boss2_attack2";
    static constexpr std::string_view SOUND_BOSS2_DIE = "boss2_die";
    static constexpr std::string_view SOUND_BOSS2_SKILL = "boss2_skill";
    static constexpr std::string_view SOUND_BOSS2_APPEAR = "boss2_appear";
    static constexpr std::string_view SOUND_BOSS_FIGHT = "boss_fight";
    static constexpr std::string_view SOUND_CASTER_BUFF = "caster_buff";
    // Numbered clips are separate constants, with numbers starting at 1 and no count kept beside
    // them. Code that picks one of the six by index has to add 1 to a zero-based index, so index 0
    // means enemy_hit1 and index 5 means enemy_hit6.
    static constexpr std::string_view SOUND_ENEMY_HIT1 = "enemy_hit1";
    static constexpr std::string_view SOUND_ENEMY_HIT2 = "enemy_hit2";
    static constexpr std::string_view SOUND_ENEMY_HIT3 = "enemy_hit3";
    static constexpr std::string_view SOUND_ENEMY_HIT4 = "enemy_hit4";
    static constexpr std::string_view SOUND_ENEMY_HIT5 = "enemy_hit5";
    static constexpr std::string_view SOUND_ENEMY_HIT6 = "enemy_hit6";
    static constexpr std::string_view SOUND_FLY_ENEMY_DIE = "fly_enemy_die";
    static constexpr std::string_view SOUND_FLY_ENEMY_APPEAR1 = "fly_enemy_appear1";
    static constexpr std::string_view SOUND_FLY_ENEMY_APPEAR2 = "fly_enemy_appear2";
    static constexpr std::string_view SOUND_FLY_ENEMY_APPEAR3 = "fly_enemy_appear3";
    // The size of a numbered group differs by enemy and by event: goblins have six die clips, five
    // move clips and four appear clips, so a range that fits one group must not be reused for
    // another.
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE1 = "goblin_enemy_die1";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE2 = "goblin_enemy_die2";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE3 = "goblin_enemy_die3";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE4 = "goblin_enemy_die4";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE5 = "goblin_enemy_die5";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_DIE6 = "goblin_enemy_die6";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_MOVE1 = "goblin_enemy_move1";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_MOVE2 = "goblin_enemy_move2";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_MOVE3 = "goblin_enemy_move3";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_MOVE4 = "goblin_enemy_move4";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_MOVE5 = "goblin_enemy_move5";
    // The value is what reaches a clip lookup, and it reads "appear" here, as it does for the
    // other enemies; only the identifier is spelt differently.
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_APPEAL1 = "goblin_enemy_appear1";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_APPEAL2 = "goblin_enemy_appear2";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_APPEAL3 = "goblin_enemy_appear3";
    static constexpr std::string_view SOUND_GOBLIN_ENEMY_APPEAL4 = "goblin_enemy_appear4";
    static constexpr std::string_view SOUND_ORC_ENEMY_DIE1 = "orc_enemy_die1";
    static constexpr std::string_view SOUND_ORC_ENEMY_DIE2 = "orc_enemy_die2";
    static constexpr std::string_view SOUND_ORC_ENEMY_DIE3 = "orc_enemy_die3";
    static constexpr std::string_view SOUND_ORC_ENEMY_APPEAR1 = "orc_enemy_appear1";
    static constexpr std::string_view SOUND_ORC_ENEMY_APPEAR2 = "orc_enemy_appear2";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_DIE1 = "undead_enemy_die1";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_DIE2 = "undead_enemy_die2";
    // The longest numbered group, with eight clips, against two for the orcs' appearance and three
    // for the flying enemies'.
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR1 = "undead_enemy_appear1";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR2 = "undead_enemy_appear2";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR3 = "undead_enemy_appear3";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR4 = "undead_enemy_appear4";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR5 = "undead_enemy_appear5";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR6 = "undead_enemy_appear6";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR7 = "undead_enemy_appear7";
    static constexpr std::string_view SOUND_UNDEAD_ENEMY_APPEAR8 = "undead_enemy_appear8";
    static constexpr std::string_view SOUND_HERO_ATTACK = "hero_attack";
    static constexpr std::string_view SOUND_ROCKET_SKILL_EXPLOSE = "rocket_skill_explose";
    static constexpr std::string_view SOUND_BOMB_SKILL_EXPLOSE = "bomb_skill_explose";
    static constexpr std::string_view SOUND_ROCKET_SKILL_FIRE = "rocket_skill_explose";
    static constexpr std::string_view SOUND_LAZER_SKILL_FIRE = "lazer_skill_fire";
    static constexpr std::string_view SOUND_STICKMANS_SKILL_SUMMON = "stickmans_skill_summon";
    static constexpr std::string_view SOUND_DRAGON_ENEMY_APPEAR = "dragon_enemy_appear";
    static constexpr std::string_view SOUND_DRAGON_ENEMY_DIE = "dragon_enemy_die";
    static constexpr std::string_view SOUND_WIN = "win";
    static constexpr std::string_view SOUND_LOSE = "lose";
    static constexpr std::string_view SOUND_GAME_START = "gamestart";

    // Every sound constant with its name, for checking the authored clip table.
    static const std::array<SoundName, 68> SOUNDS;
};

// Turns one constant into one row. The # operator makes a string of the argument as it is written,
// so SOUND_WIN becomes {"SOUND_WIN", "win"}, and the qualified name reads the value. A misspelt
// identifier fails to compile rather than giving a wrong row. The macro is undefined after the
// table to keep it out of every file that includes this header.
#define BRINDLE_SOUND_ENTRY(name) \
    SoundName {                   \
#name, GAME_VALUE::name   \
    }
// The rows follow the order of the constants above, which makes the two lists easy to compare. The
// size must equal the number of rows: one row too many is a compile error, but one too few
// compiles and leaves a last row with empty Name and Clip. Being inline, the definition may sit in
// a header included by many source files without clashing at link time.
inline constexpr std::array<SoundName, 68> GAME_VALUE::SOUNDS = {
    BRINDLE_SOUND_ENTRY(SOUND_BLACKHOLE),
    BRINDLE_SOUND_ENTRY(SOUND_FIREWALL),
    BRINDLE_SOUND_ENTRY(SOUND_BOLT),
    BRINDLE_SOUND_ENTRY(SOUND_METEOR),
    BRINDLE_SOUND_ENTRY(SOUND_MINE),
    BRINDLE_SOUND_ENTRY(SOUND_ROCKET),
    BRINDLE_SOUND_ENTRY(SOUND_THUNDER),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS1_DIE),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS1_SKILL),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS1_APPEAR),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS2_ATTACK1),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS2_ATTACK2),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS2_DIE),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS2_SKILL),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS2_APPEAR),
    BRINDLE_SOUND_ENTRY(SOUND_BOSS_FIGHT),
    BRINDLE_SOUND_ENTRY(SOUND_CASTER_BUFF),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT1),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT2),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT3),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT4),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT5),
    BRINDLE_SOUND_ENTRY(SOUND_ENEMY_HIT6),
    BRINDLE_SOUND_ENTRY(SOUND_FLY_ENEMY_DIE),
    BRINDLE_SOUND_ENTRY(SOUND_FLY_ENEMY_APPEAR1),
    BRINDLE_SOUND_ENTRY(SOUND_FLY_ENEMY_APPEAR2),
    BRINDLE_SOUND_ENTRY(SOUND_FLY_ENEMY_APPEAR3),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE1),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE2),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE3),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE4),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE5),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_DIE6),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_MOVE1),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_MOVE2),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_MOVE3),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_MOVE4),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_MOVE5),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_APPEAL1),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_APPEAL2),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_APPEAL3),
    BRINDLE_SOUND_ENTRY(SOUND_GOBLIN_ENEMY_APPEAL4),
    BRINDLE_SOUND_ENTRY(SOUND_ORC_ENEMY_DIE1),
    BRINDLE_SOUND_ENTRY(SOUND_ORC_ENEMY_DIE2),
    BRINDLE_SOUND_ENTRY(SOUND_ORC_ENEMY_DIE3),
    BRINDLE_SOUND_ENTRY(SOUND_ORC_ENEMY_APPEAR1),
    BRINDLE_SOUND_ENTRY(SOUND_ORC_ENEMY_APPEAR2),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_DIE1),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_DIE2),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR1),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR2),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR3),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR4),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR5),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR6),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR7),
    BRINDLE_SOUND_ENTRY(SOUND_UNDEAD_ENEMY_APPEAR8),
    BRINDLE_SOUND_ENTRY(SOUND_HERO_ATTACK),
    BRINDLE_SOUND_ENTRY(SOUND_ROCKET_SKILL_EXPLOSE),
    BRINDLE_SOUND_ENTRY(SOUND_BOMB_SKILL_EXPLOSE),
    BRINDLE_SOUND_ENTRY(SOUND_ROCKET_SKILL_FIRE),
    BRINDLE_SOUND_ENTRY(SOUND_LAZER_SKILL_FIRE),
    BRINDLE_SOUND_ENTRY(SOUND_STICKMANS_SKILL_SUMMON),
    BRINDLE_SOUND_ENTRY(SOUND_DRAGON_ENEMY_APPEAR),
    BRINDLE_SOUND_ENTRY(SOUND_DRAGON_ENEMY_DIE),
    BRINDLE_SOUND_ENTRY(SOUND_WIN),
    BRINDLE_SOUND_ENTRY(SOUND_LOSE),
    BRINDLE_SOUND_ENTRY(SOUND_GAME_START),
};
#undef BRINDLE_SOUND_ENTRY

}  // namespace Quarlow::TowerDefense
