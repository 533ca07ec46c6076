#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Time.h"

namespace engine::content {
class ContentDatabase;
}

namespace brindle_app {

class GameSession;
class SimPolicy;

// One thing the player did, at the game step it was done: a level-up answer ("pick", with the
// button pressed, empty when the choice was closed unanswered), a press of the speed switch
// ("speed", with the speed it gave) or of the hero's skill ("hero"). A step is a frame that moved
// the game on: frames while the game is paused (a choice on show, the settings open) do not
// count, so a player who looks at the cards for a while makes the same replay as one who does not.
struct SimInput {
    std::uint64_t step = 0;
    double time = 0;
    std::string kind;
    std::string button;
    int skillId = 0;
    int speed = 0;
};

// What `brindle sim` plays.
struct SimOptions {
    enum class Mode { Campaign, Endless, Tutorial };

    Mode mode = Mode::Campaign;
    // Campaign levels are numbered from 1 over the whole campaign (stage 2 starts at 11).
    int level = 1;
    std::uint64_t seed = 1;
    std::string policy = "first";
    // 1 or 2: the game speed x1 or x2.
    int speed = 1;
    std::string dataDir;
    // Empty: a fresh player in memory; otherwise the save in this directory is played and updated.
    std::string saveDir;
    // Without a save: the furthest campaign level id the player has reached, which decides the
    // skills on offer; below 0, the level before the one played (endless: the whole campaign).
    int reachedLevelId = -1;
    // A player profile (data/profiles/NAME.json or a file): the ability-tree entries owned and
    // more. Empty: the player owns nothing, and the match starts straight from the start scene.
    std::string profile;
    // A profile given as its JSON text (a replay carries its own); used instead of `profile`.
    std::string profileText;
    // Whether the main menu runs before the match (where some tree entries act); unset: when
    // the player has a profile.
    std::optional<bool> viaMenu;
    // The clock the match's scene starts building on (a replay's); unset: as the run has it.
    std::optional<engine::Clock> startClock;
    // Game seconds after which a match that has not ended is called off; 0: the mode's default.
    double maxSeconds = 0;
    // Called with a line every 10 s of game time.
    std::function<void(const std::string&)> onProgress;
    // Whether the result keeps its happenings (`SimResult::events`); a sweep that reads only the
    // outcome leaves them out, and with them the field count taken every 10 s.
    bool keepEvents = true;
    // Content given as files ({"assets/levels.json": text}) instead of `dataDir`: read once, played
    // many times.
    const std::map<std::string, std::string>* contentFiles = nullptr;
    // Content loaded already, played on as it is: many matches on one thread load it once.
    engine::content::ContentDatabase* content = nullptr;
    // When set, the match plays these inputs instead of asking the policy, and stops with
    // `SimResult::replayError` where the match no longer meets them.
    const std::vector<SimInput>* replay = nullptr;
    // The process ends after this one match: the game is left standing rather than freed, unless
    // a save or analytics file is open (their tear-down writes).
    bool leaveAtExit = false;
};

struct SimPick {
    double time = 0;
    // The tower level that opened the choice.
    int towerLevel = 0;
    std::vector<int> offered;
    bool taken = false;
    // 0 when nothing was taken or the popup did not say what it gave.
    int skillId = 0;
    // The skill's name, or the pressed button's when the skill is not known.
    std::string skillName;
};

// The damage monsters took from one source: a skill of the player, or 0 for the tower's own shots
// and everything else.
struct SimDamage {
    int source = 0;
    std::string name;
    long long damage = 0;
    int hits = 0;
    int kills = 0;
};

struct SimResult {
    // "won", "lost" or "timeout".
    std::string outcome;
    int stars = 0;
    double matchSeconds = 0;
    int gold = 0;
    int towerLevel = 0;
    int towerHealth = 0;
    int towerMaxHealth = 0;
    int kills = 0;
    // Endless: the passes of the spawn plan reached (1 while the first runs).
    int passes = 0;
    std::vector<SimPick> picks;
    // By source, the tower first, then skills by id.
    std::vector<SimDamage> damage;
    // One line per happening, in order ("12.35 kill 1 monsters/goblin").
    std::vector<std::string> events;
    // With a save directory: why the save at the end was not written; empty when it was.
    std::string saveError;
    // What the player did, in order: the match's replay.
    std::vector<SimInput> inputs;
    // With a replay: where the match stopped following it; empty when it did.
    std::string replayError;
    // What a replay needs to start the match again as it was: the profile played (its JSON,
    // empty: none), whether the menu ran first, the furthest level reached and the match's seed.
    std::string profileJson;
    bool viaMenu = false;
    int reachedLevelId = 0;
    std::uint64_t matchSeed = 0;
    engine::Clock matchClock;
};

// Plays one match of the real gameplay scene headless, start to end, in its own world on the
// calling thread.
class MatchRunner {
public:
    explicit MatchRunner(SimOptions options) : options_(std::move(options)) {}

    // False with `error` when the match cannot start (content problems, no such level, ...).
    bool Run(SimResult& result, std::string& error);
    // The same start on a session that has its content: the player as the options say, then the
    // match's scene (`beforeMatch` runs just before it loads). The policy is parsed for the
    // caller's watch. False with `error` when the match cannot start.
    bool Prepare(GameSession& session, SimResult& result, std::optional<SimPolicy>& policy,
                 std::string& error, const std::function<void()>& beforeMatch = {});
    // The game seconds after which the match is called off.
    double MaxSeconds() const;

    // The result as text lines, and as one JSON object.
    std::string FormatText(const SimResult& result) const;
    std::string FormatJson(const SimResult& result) const;
    std::string LevelName() const;

    static constexpr double PROGRESS_PERIOD = 10;
    static constexpr double CAMPAIGN_MAX_SECONDS = 1200;
    static constexpr double ENDLESS_MAX_SECONDS = 3600;
    // The longest cap a command line may ask for: a little over eleven days of game time.
    static constexpr double LONGEST_MAX_SECONDS = 1'000'000;

private:
    SimOptions options_;
};

// Two decimals, the same on every machine: how times appear in the output.
std::string FormatSeconds(double seconds);

// Why a load with problems plays no match: how many, the first, and where to see them all.
std::string ContentProblemsError(const engine::content::ContentDatabase& db);

}  // namespace brindle_app
