/*
 * Plays a sweep of simulated matches on worker threads and turns the results into text, JSON or
 * CSV reports. RunBalance checks the sweep, settles a profile for each level, lists the shard's
 * matches and lets the workers fill one result slot per match through PlayOne. WriteBalanceResults
 * and ParseBalanceResults carry a shard through a file, and MergeBalance puts the shards back into
 * sweep order once they prove to fit together. The three Format functions start from MakeReport,
 * which sums; means and shares are worked out as they are printed. ShardKeys and SweepIndex have
 * to agree on the sweep order: level, then policy, then seed.
 */
#include "app/Balance.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "app/MatchRunner.h"
#include "app/PlayerProfile.h"
#include "app/Replay.h"
#include "core/DamageLedger.h"
#include "core/FrameDisplay.h"
#include "engine/content/ContentDatabase.h"
#include "ui/GameContent.h"

namespace brindle_app {

namespace {

using Json = nlohmann::ordered_json;

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// A number with fixed decimals, the same text on every machine.
Json FixedJson(double v, int decimals) {
    // Parsing the rounded text gives a JSON number rather than a string: 2/3 at 4 decimals goes in
    // as 0.6667. Text that is not JSON, such as nan, would make parse throw.
    return Json::parse(Fixed(v, decimals));
}

// Gives 0 when there is nothing to divide by, so a row without matches or damage shows 0. A plain
// division would give nan or inf there, which FixedJson cannot parse.
double Ratio(double part, double whole) {
    return whole > 0 ? part / whole : 0;
}

// Plays one match and copies out what the report needs. RunBalance passes in the calling worker's
// own content and names, so neither needs a lock here; names gathers skill names over the worker's
// matches.
BalanceMatch PlayOne(int level, const std::string& policy, std::uint64_t seed, int speed,
                     const std::string& profile, const std::string& dataDir,
                     engine::content::ContentDatabase& content, std::map<int, std::string>& names) {
    BalanceMatch m;
    m.level = level;
    m.policy = policy;
    m.seed = seed;
    SimOptions options;
    options.level = level;
    options.seed = seed;
    options.policy = policy;
    options.speed = speed;
    options.dataDir = dataDir;
    options.content = &content;
    options.profile = profile;
    options.keepEvents = false;
    SimResult result;
    std::string error;
    // A match that fails to run still yields a result: level, policy and seed keep its place in
    // the sweep, the other numbers stay zero, and the sweep goes on.
    if (!MatchRunner(options).Run(result, error)) {
        m.outcome = "error";
        m.error = error;
        return m;
    }
    m.outcome = result.outcome;
    m.stars = result.stars;
    // Kept at the precision the report shows, so that a result read back from a shard file is
    // the same number as the one played.
    m.matchSeconds = std::stod(FormatSeconds(result.matchSeconds));
    m.towerLevel = result.towerLevel;
    m.towerHealth = result.towerHealth;
    m.towerMaxHealth = result.towerMaxHealth;
    // The set drops repeats and sorts: skill 7 taken three times and skill 3 once give 3, 7.
    // MakeReport relies on each id standing once, as it counts a match per entry.
    std::set<int> owned;
    for (const SimPick& p : result.picks)
        if (p.taken && p.skillId != 0) {
            owned.insert(p.skillId);
            names[p.skillId] = p.skillName;
        }
    m.owned.assign(owned.begin(), owned.end());
    for (const SimDamage& d : result.damage) {
        // Added up rather than assigned, so that entries sharing a source become one sum.
        m.damage[d.source] += d.damage;
        if (d.source > 0) names[d.source] = d.name;
    }
    return m;
}

// One match to play. The policy is a position in the sweep's policies, while level and seed are
// the values themselves.
struct Key {
    int level;
    std::size_t policy;
    std::uint64_t seed;
};

// Counts through the whole sweep, also past matches of other shards, so that every shard numbers
// the matches alike. With 2 levels, 1 policy and seeds 1 to 3, shard 2 of 2 takes i = 1, 3 and 5:
// the first level with seed 2, the second with seeds 1 and 3.
std::vector<Key> ShardKeys(const BalanceSweep& sweep) {
    std::vector<Key> keys;
    std::size_t i = 0;
    for (int level : sweep.levels)
        for (std::size_t p = 0; p < sweep.policies.size(); ++p)
            for (std::uint64_t seed : sweep.seeds) {
                // shardIndex counts from 1, the remainder from 0. RunBalance has already refused a
                // shardCount below 1, which would break the division.
                if (i % static_cast<std::size_t>(sweep.shardCount) ==
                    static_cast<std::size_t>(sweep.shardIndex - 1))
                    keys.push_back({level, p, seed});
                ++i;
            }
    return keys;
}

// The order of a match within its sweep.
std::size_t SweepIndex(const BalanceSweep& sweep, const BalanceMatch& m) {
    const auto level = std::find(sweep.levels.begin(), sweep.levels.end(), m.level);
    const auto policy = std::find(sweep.policies.begin(), sweep.policies.end(), m.policy);
    const auto seed = std::find(sweep.seeds.begin(), sweep.seeds.end(), m.seed);
    // A value the sweep does not have gives TotalMatches(), one past the last valid index;
    // MergeBalance tests for that.
    if (level == sweep.levels.end() || policy == sweep.policies.end() || seed == sweep.seeds.end())
        return sweep.TotalMatches();
    // The same numbering as i in ShardKeys. With 2 levels, 2 policies and 3 seeds, the last match
    // stands at positions 1, 1 and 2: (1 * 2 + 1) * 3 + 2 = 11, the last of 12.
    return (static_cast<std::size_t>(level - sweep.levels.begin()) * sweep.policies.size() +
            static_cast<std::size_t>(policy - sweep.policies.begin())) *
               sweep.seeds.size() +
           static_cast<std::size_t>(seed - sweep.seeds.begin());
}

// The shard numbers are left out because MergeBalance compares these objects between shards, whose
// indexes differ. A new setting that changes how matches are played has to be added here and in
// ParseBalanceResults, or shards that differ in it would merge.
Json SweepJson(const BalanceSweep& s) {
    Json j;
    j["levels"] = s.levels;
    j["policies"] = s.policies;
    j["seeds"] = s.seeds;
    j["speed"] = s.speed;
    j["profile"] = s.profile;
    return j;
}

// "11-20" or "7": the first and last level; false on anything else.
bool ParseLevelRange(const std::string& text, int& first, int& last) {
    const std::size_t dash = text.find('-');
    try {
        std::size_t used = 0;
        // Without a dash, substr takes the whole text. stoi stops at the first character that is
        // no digit, so the count in used is what refuses 11x-20. A leading dash leaves an empty
        // first part, on which stoi throws.
        first = std::stoi(text.substr(0, dash), &used);
        if (used != (dash == std::string::npos ? text.size() : dash)) return false;
        last = first;
        if (dash != std::string::npos) {
            const std::string rest = text.substr(dash + 1);
            last = std::stoi(rest, &used);
            if (used != rest.size()) return false;
        }
    } catch (const std::exception&) {
        return false;
    }
    // Refuses level 0 and a reversed range such as 20-11. first and last may have been written
    // even when the answer is false.
    return first >= 1 && last >= first;
}

}  // namespace

bool ProfilesByLevel(const BalanceSweep& sweep, const std::string& dataDir,
                     std::map<int, std::string>& byLevel, std::string& error) {
    byLevel.clear();
    if (sweep.profile != BalanceSweep::BY_LEVEL) {
        // No profile is read on this path: each level gets the sweep's profile name as it stands,
        // also when it is empty.
        for (int level : sweep.levels) byLevel[level] = sweep.profile;
        return true;
    }
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(dataDir) / "profiles";
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads put a failure in ec instead of throwing. The loop stops on it, and
    // the test below tells a listing that broke off from one that reached the end.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    if (ec) {
        error = "the profiles cannot be listed (" + dir.string() + "): " + ec.message();
        return false;
    }
    // Sorted, so that two profiles claiming a level are named the same way on every machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.stem().string();
        // A profile that does not load ends the search even if the sweep has none of its levels,
        // since which levels it claims cannot be known.
        std::optional<PlayerProfile> profile = PlayerProfile::Load(name, dataDir, error);
        if (!profile) return false;
        // A profile without Levels is passed over; it can still be named as the sweep's own
        // profile.
        if (profile->Levels.empty()) continue;
        int first = 0, last = 0;
        if (!ParseLevelRange(profile->Levels, first, last)) {
            error = "profile '" + name + "': Levels is a level or a range (11-20), not '" +
                    profile->Levels + "'";
            return false;
        }
        // Only the sweep's levels are looked at, so profiles for 11-20 and 20-30 clash only in a
        // sweep that has level 20.
        for (int level : sweep.levels) {
            if (level < first || level > last) continue;
            // emplace leaves an existing entry alone, so on a clash the entry still names the
            // earlier profile, for the message.
            const auto [at, added] = byLevel.emplace(level, name);
            if (!added) {
                error = "profiles '" + at->second + "' and '" + name + "' both meet level " +
                        std::to_string(level);
                return false;
            }
        }
    }
    // Every level must have an entry by now, because the workers look profiles up with at(), which
    // throws on a missing one.
    for (int level : sweep.levels)
        if (!byLevel.count(level)) {
            error = "no profile in " + dir.string() + " has Levels holding level " +
                    std::to_string(level);
            return false;
        }
    return true;
}

bool RunBalance(const BalanceSweep& sweep, const BalanceRunOptions& options,
                BalanceResults& results, std::string& error) {
    if (sweep.levels.empty() || sweep.policies.empty() || sweep.seeds.empty()) {
        error = "the sweep has no matches (no levels, policies or seeds)";
        return false;
    }
    if (sweep.shardCount < 1 || sweep.shardIndex < 1 || sweep.shardIndex > sweep.shardCount) {
        error = "shard " + std::to_string(sweep.shardIndex) + "/" +
                std::to_string(sweep.shardCount) + " does not exist";
        return false;
    }
    // Settled before any thread starts, so that the workers only read the map.
    std::map<int, std::string> profiles;
    if (!ProfilesByLevel(sweep, options.dataDir, profiles, error)) return false;
    std::map<std::string, std::string> files;
    if (!ReadContentFiles(options.dataDir, files, error)) return false;
    // The workers load the same files; a sweep of content that does not load as written would
    // report matches that are not the designed ones. The assets are what a sim refuses on, and
    // reading only them keeps the check a small part of a short sweep.
    {
        // Game content is registered before a database is loaded, here as in each worker. The
        // block also ends the life of the check database before the workers build theirs.
        RegisterGameContent();
        engine::content::ContentDatabase check;
        if (!check.LoadFromMemory(files, engine::content::LoadMode::OnDemand)) {
            error = ContentProblemsError(check);
            return false;
        }
    }
    // The checks above leave results as they were; from here on it is overwritten. Past this point
    // a match that cannot be played becomes a result with outcome error and does not make the run
    // return false.
    results = {};
    results.sweep = sweep;
    // Taken from the file contents, so MergeBalance can refuse shards whose hashes differ.
    results.contentHash = ContentHash(files);

    const std::vector<Key> keys = ShardKeys(sweep);
    // Sized before the workers start and not resized while they run, so each can write its own
    // element without a lock.
    results.matches.resize(keys.size());
    int threads = options.threads > 0 ? options.threads
                                      : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when it cannot tell, which becomes 1 here. There are no
    // more workers than matches: 8 cores and 3 matches give 3. The inner max keeps the upper bound
    // at 1 for a shard without matches, since clamp needs a low bound no greater than the high
    // one.
    threads = std::clamp(threads, 1, std::max(1, static_cast<int>(keys.size())));

    // next hands out matches and done counts finished ones. They are kept apart because next runs
    // ahead of the results and ends above the number of matches.
    std::atomic<std::size_t> next{0}, done{0};
    std::mutex namesMutex;
    // Captures the locals of RunBalance by reference, so every worker must be joined before the
    // function returns.
    auto work = [&] {
        // Parsed once per worker: a match reads its content and leaves it as it was.
        RegisterGameContent();
        // Nothing of a sweep is drawn.
        FrameDisplay::Hidden hidden;
        engine::content::ContentDatabase content;
        content.LoadFromMemory(files);
        std::map<int, std::string> names;
        // fetch_add gives each n to one worker alone. Each worker ends its loop by drawing one
        // number past the end.
        for (std::size_t n; (n = next.fetch_add(1)) < keys.size();) {
            // Handed out from the end of the sweep: the later levels hold the longer matches,
            // and a long match taken last keeps one worker busy while the others wait.
            const std::size_t i = keys.size() - 1 - n;
            const Key& k = keys[i];
            // Stored at the match's own position, so the results stand in sweep order whatever
            // order the matches finish in. Of 5 matches, n = 0 fills slot 4 and n = 4 fills slot
            // 0.
            results.matches[i] = PlayOne(k.level, sweep.policies[k.policy], k.seed, sweep.speed,
                                         profiles.at(k.level), options.dataDir, content, names);
            done.fetch_add(1);
        }
        // Taken once per worker, after its last match, so playing is not held up by it. insert
        // keeps the name already there when two workers met the same skill.
        std::lock_guard lock(namesMutex);
        results.skillNames.insert(names.begin(), names.end());
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) workers.emplace_back(work);
    // The calling thread polls the counter, so onProgress is not called from a worker and needs no
    // lock of its own. Without a callback the loop is skipped and the thread waits in join.
    while (options.onProgress && done.load() < keys.size()) {
        options.onProgress(done.load(), keys.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (std::thread& w : workers) w.join();
    // The loop can end before the last count was reported, so the final count is given once more
    // after the joins.
    if (options.onProgress) options.onProgress(done.load(), keys.size());
    return true;
}

// JSON object keys are text, so skill and source ids are written as strings, and
// ParseBalanceResults turns them back with stoi. The two functions must change together.
std::string WriteBalanceResults(const BalanceResults& r) {
    Json j;
    j["brindle_balance_results"] = 1;
    j["content_hash"] = r.contentHash;
    j["sweep"] = SweepJson(r.sweep);
    j["shard"] = {r.sweep.shardIndex, r.sweep.shardCount};
    Json names = Json::object();
    for (const auto& [id, name] : r.skillNames) names[std::to_string(id)] = name;
    j["skill_names"] = std::move(names);
    Json matches = Json::array();
    for (const BalanceMatch& m : r.matches) {
        Json e;
        e["level"] = m.level;
        e["policy"] = m.policy;
        e["seed"] = m.seed;
        e["outcome"] = m.outcome;
        // Written for failed matches only; the reader treats the field as optional.
        if (!m.error.empty()) e["error"] = m.error;
        e["stars"] = m.stars;
        e["match_seconds"] = FixedJson(m.matchSeconds, 2);
        e["tower_level"] = m.towerLevel;
        e["tower_health"] = m.towerHealth;
        e["tower_max_health"] = m.towerMaxHealth;
        e["owned"] = m.owned;
        Json damage = Json::object();
        for (const auto& [source, amount] : m.damage) damage[std::to_string(source)] = amount;
        e["damage"] = std::move(damage);
        matches.push_back(std::move(e));
    }
    j["matches"] = std::move(matches);
    return j.dump() + "\n";
}

std::optional<BalanceResults> ParseBalanceResults(const std::string& text, std::string& error) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // catches along with JSON of some other kind.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("brindle_balance_results")) {
        error = "not the results of brindle balance --out";
        return std::nullopt;
    }
    // at() throws on a missing field, get() on a wrong type and stoi on an id that is no number.
    // The one catch below turns them all into an error, so no half-read result is handed out.
    try {
        BalanceResults r;
        r.contentHash = j.at("content_hash").get<std::string>();
        const auto& s = j.at("sweep");
        r.sweep.levels = s.at("levels").get<std::vector<int>>();
        r.sweep.policies = s.at("policies").get<std::vector<std::string>>();
        r.sweep.seeds = s.at("seeds").get<std::vector<std::uint64_t>>();
        r.sweep.speed = s.at("speed").get<int>();
        r.sweep.profile = s.at("profile").get<std::string>();
        r.sweep.shardIndex = j.at("shard").at(0).get<int>();
        r.sweep.shardCount = j.at("shard").at(1).get<int>();
        for (const auto& [id, name] : j.at("skill_names").items())
            r.skillNames[std::stoi(id)] = name.get<std::string>();
        for (const auto& e : j.at("matches")) {
            BalanceMatch m;
            m.level = e.at("level").get<int>();
            m.policy = e.at("policy").get<std::string>();
            m.seed = e.at("seed").get<std::uint64_t>();
            m.outcome = e.at("outcome").get<std::string>();
            if (e.contains("error")) m.error = e.at("error").get<std::string>();
            m.stars = e.at("stars").get<int>();
            m.matchSeconds = e.at("match_seconds").get<double>();
            m.towerLevel = e.at("tower_level").get<int>();
            m.towerHealth = e.at("tower_health").get<int>();
            m.towerMaxHealth = e.at("tower_max_health").get<int>();
            m.owned = e.at("owned").get<std::vector<int>>();
            for (const auto& [source, amount] : e.at("damage").items())
                m.damage[std::stoi(source)] = amount.get<long long>();
            r.matches.push_back(std::move(m));
        }
        return r;
    } catch (const std::exception& e) {
        error = std::string("results with a missing or mistyped field: ") + e.what();
        return std::nullopt;
    }
}

// merged is filled while the checks run, so it holds a complete sweep only when the answer is
// true. It describes itself as shard 1 of 1, like a run that was not split.
bool MergeBalance(std::vector<BalanceResults> shards, BalanceResults& merged, std::string& error) {
    if (shards.empty()) {
        error = "no results to merge";
        return false;
    }
    const BalanceResults& first = shards.front();
    const int count = first.sweep.shardCount;
    // The count comes from the results and may be zero or less. max keeps the vector's size valid,
    // and the range test below then refuses the first shard, as no index lies between 1 and such a
    // count.
    std::vector<bool> seen(static_cast<std::size_t>(std::max(count, 1)), false);
    merged = {};
    merged.sweep = first.sweep;
    merged.sweep.shardIndex = 1;
    merged.sweep.shardCount = 1;
    merged.contentHash = first.contentHash;
    for (const BalanceResults& s : shards) {
        if (s.contentHash != first.contentHash) {
            error = "the results were played on different content (" + first.contentHash + ", " +
                    s.contentHash + ")";
            return false;
        }
        // shardCount is compared on its own because SweepJson does not hold it. Shard 1/2 and
        // shard 2/3 of the same sweep overlap and leave gaps.
        if (SweepJson(s.sweep) != SweepJson(first.sweep) || s.sweep.shardCount != count) {
            error = "the results are of different sweeps";
            return false;
        }
        const std::size_t index = static_cast<std::size_t>(s.sweep.shardIndex - 1);
        if (s.sweep.shardIndex < 1 || s.sweep.shardIndex > count) {
            error = "shard " + std::to_string(s.sweep.shardIndex) + " is not one of " +
                    std::to_string(count);
            return false;
        }
        // seen may be indexed here only because the range test above has passed.
        if (seen[index]) {
            error = "shard " + std::to_string(s.sweep.shardIndex) + "/" + std::to_string(count) +
                    " is given twice";
            return false;
        }
        seen[index] = true;
        merged.skillNames.insert(s.skillNames.begin(), s.skillNames.end());
        merged.matches.insert(merged.matches.end(), s.matches.begin(), s.matches.end());
    }
    // With shards 1 and 3 of 3 given, seen[1] is still false and the message names shard 2/3.
    for (std::size_t i = 0; i < seen.size(); ++i)
        if (!seen[i]) {
            error = "shard " + std::to_string(i + 1) + "/" + std::to_string(count) + " is missing";
            return false;
        }
    const BalanceSweep& sweep = merged.sweep;
    // Done before the sort, so that each match compared there has a real position in the sweep.
    for (const BalanceMatch& m : merged.matches)
        if (SweepIndex(sweep, m) >= sweep.TotalMatches()) {
            error = "a match (level " + std::to_string(m.level) + ", " + m.policy + ", seed " +
                    std::to_string(m.seed) + ") is not of the sweep";
            return false;
        }
    // The shards were appended one after another: shard 1/2 brings matches 0, 2 and 4, shard 2/2
    // brings 1 and 3. Sorting by position gives 0 to 4, whatever order the shards were given in.
    std::stable_sort(merged.matches.begin(), merged.matches.end(),
                     [&](const BalanceMatch& a, const BalanceMatch& b) {
                         return SweepIndex(sweep, a) < SweepIndex(sweep, b);
                     });
    // Catches shards that hold too few or too many matches, although their numbers are complete.
    if (merged.matches.size() != sweep.TotalMatches()) {
        error = "the shards hold " + std::to_string(merged.matches.size()) +
                " matches, the sweep " + std::to_string(sweep.TotalMatches());
        return false;
    }
    return true;
}

namespace {

// Sums over the matches of one level and policy. seconds, towerLevel and healthLeft are totals
// too; the Format functions divide them by matches.
struct LevelRow {
    int level = 0;
    std::string policy;
    int matches = 0, wins = 0, stars = 0, timeouts = 0, errors = 0;
    double seconds = 0, towerLevel = 0, healthLeft = 0;
};

// Sums for one skill over the whole sweep, all levels and policies together.
struct SkillRow {
    int id = 0;
    std::string name;
    int owned = 0, winsOwned = 0;
    long long damage = 0;
    // All damage dealt in the matches that owned the skill: the skill's share of those fights.
    long long damageWhenOwned = 0;
};

struct Report {
    int matches = 0;
    long long totalDamage = 0;
    std::vector<LevelRow> levels;
    std::vector<SkillRow> skills;
};

// Adds up the matches in one pass. Rows are keyed by the positions of level and policy in the
// sweep, so they come out in the order the sweep names them, not by number or alphabet. Skills
// come out by rising id.
Report MakeReport(const BalanceResults& r) {
    Report rep;
    std::map<std::pair<std::size_t, std::size_t>, LevelRow> rows;
    std::map<int, SkillRow> skills;
    for (const BalanceMatch& m : r.matches) {
        const auto li = static_cast<std::size_t>(
            std::find(r.sweep.levels.begin(), r.sweep.levels.end(), m.level) -
            r.sweep.levels.begin());
        const auto pi = static_cast<std::size_t>(
            std::find(r.sweep.policies.begin(), r.sweep.policies.end(), m.policy) -
            r.sweep.policies.begin());
        LevelRow& row = rows[{li, pi}];
        row.level = m.level;
        row.policy = m.policy;
        ++rep.matches;
        ++row.matches;
        const bool won = m.outcome == "won";
        row.wins += won;
        row.stars += m.stars;
        row.timeouts += m.outcome == "timeout";
        // A failed match also counts in matches and adds zeros to the other sums, so it lowers the
        // row's win rate and means.
        row.errors += m.outcome == "error";
        row.seconds += m.matchSeconds;
        row.towerLevel += m.towerLevel;
        // The share is taken per match, so each weighs the same whatever its maximum: 50 of 100
        // and 200 of 200 add up to 1.5, a mean of 0.75, where the pooled health would give 0.83.
        row.healthLeft += Ratio(m.towerHealth, m.towerMaxHealth);
        long long matchDamage = 0;
        for (const auto& [source, amount] : m.damage) {
            rep.totalDamage += amount;
            matchDamage += amount;
            // Source 0 and negative sources count in the totals but not towards a skill, so the
            // skills' damage shares need not add up to 100%.
            if (source > 0) skills[source].damage += amount;
        }
        // Has to follow the damage loop, as it needs the finished matchDamage. Say a skill deals
        // 400 in two matches of 1000 each, and a third match of 2000 goes without it: its share is
        // 400 / 2000 = 20% when owned and 400 / 4000 = 10% overall.
        for (int id : m.owned) {
            skills[id].owned += 1;
            skills[id].winsOwned += won;
            skills[id].damageWhenOwned += matchDamage;
        }
    }
    for (auto& [key, row] : rows) rep.levels.push_back(row);
    for (auto& [id, row] : skills) {
        // Left out as a row only; damage recorded under this id is already in the totals.
        if (id == Quarlow::TowerDefense::DamageLedger::FIELD_CLEARED) continue;
        row.id = id;
        const auto name = r.skillNames.find(id);
        row.name = name != r.skillNames.end() ? name->second : "skill " + std::to_string(id);
        rep.skills.push_back(row);
    }
    return rep;
}

}  // namespace

std::string FormatBalanceText(const BalanceResults& r) {
    const Report rep = MakeReport(r);
    std::ostringstream out;
    out << rep.matches << " matches, content " << r.contentHash << ", speed x" << r.sweep.speed;
    if (!r.sweep.profile.empty()) out << ", profile " << r.sweep.profile;
    out << "\n\n";
    char line[256];
    // The widths here and in the row format below must stay the same, or the headings no longer
    // stand over their columns.
    std::snprintf(line, sizeof line, "%-6s %-12s %7s %6s %6s %9s %7s %8s %8s %6s\n", "level",
                  "policy", "matches", "win%", "stars", "seconds", "tower", "health%", "timeouts",
                  "errors");
    out << line;
    for (const LevelRow& row : rep.levels) {
        // The strings made by Fixed live until the end of the whole statement, so their c_str()
        // pointers hold while snprintf reads them.
        std::snprintf(
            line, sizeof line, "%-6d %-12s %7d %6s %6s %9s %7s %8s %8d %6d\n", row.level,
            row.policy.c_str(), row.matches, Fixed(100 * Ratio(row.wins, row.matches), 1).c_str(),
            Fixed(Ratio(row.stars, row.matches), 2).c_str(),
            Fixed(Ratio(row.seconds, row.matches), 1).c_str(),
            Fixed(Ratio(row.towerLevel, row.matches), 1).c_str(),
            Fixed(100 * Ratio(row.healthLeft, row.matches), 1).c_str(), row.timeouts, row.errors);
        out << line;
    }
    out << "\n";
    std::snprintf(line, sizeof line, "%-28s %6s %8s %9s %10s %11s\n", "skill", "id", "taken%",
                  "damage%", "owned-dmg%", "wins-owned%");
    out << line;
    for (const SkillRow& s : rep.skills) {
        std::snprintf(
            line, sizeof line, "%-28s %6d %8s %9s %10s %11s\n", s.name.c_str(), s.id,
            Fixed(100 * Ratio(s.owned, rep.matches), 1).c_str(),
            Fixed(100 * Ratio(static_cast<double>(s.damage), static_cast<double>(rep.totalDamage)),
                  1)
                .c_str(),
            Fixed(
                100 * Ratio(static_cast<double>(s.damage), static_cast<double>(s.damageWhenOwned)),
                1)
                .c_str(),
            Fixed(100 * Ratio(s.winsOwned, s.owned), 1).c_str());
        out << line;
    }
    // Only the first failed match is spelled out; how many there were stands in the errors column.
    for (const BalanceMatch& m : r.matches)
        if (m.outcome == "error") {
            out << "\nerror (level " << m.level << ", " << m.policy << ", seed " << m.seed
                << "): " << m.error << "\n";
            break;
        }
    return out.str();
}

// Rates and shares are fractions from the same sums as the text report, which shows them times
// 100: 0.6667 here is 66.7 there.
std::string FormatBalanceJson(const BalanceResults& r) {
    const Report rep = MakeReport(r);
    Json j;
    j["content_hash"] = r.contentHash;
    j["sweep"] = SweepJson(r.sweep);
    j["matches"] = rep.matches;
    Json levels = Json::array();
    for (const LevelRow& row : rep.levels) {
        Json e;
        e["level"] = row.level;
        e["policy"] = row.policy;
        e["matches"] = row.matches;
        e["wins"] = row.wins;
        e["win_rate"] = FixedJson(Ratio(row.wins, row.matches), 4);
        e["mean_stars"] = FixedJson(Ratio(row.stars, row.matches), 4);
        e["mean_match_seconds"] = FixedJson(Ratio(row.seconds, row.matches), 2);
        e["mean_tower_level"] = FixedJson(Ratio(row.towerLevel, row.matches), 2);
        e["mean_health_left"] = FixedJson(Ratio(row.healthLeft, row.matches), 4);
        e["timeouts"] = row.timeouts;
        e["errors"] = row.errors;
        levels.push_back(std::move(e));
    }
    j["levels"] = std::move(levels);
    Json skills = Json::array();
    for (const SkillRow& s : rep.skills) {
        Json e;
        e["id"] = s.id;
        e["name"] = s.name;
        e["matches_owned"] = s.owned;
        e["taken_rate"] = FixedJson(Ratio(s.owned, rep.matches), 4);
        e["damage"] = s.damage;
        e["damage_share"] = FixedJson(
            Ratio(static_cast<double>(s.damage), static_cast<double>(rep.totalDamage)), 4);
        e["damage_share_owned"] = FixedJson(
            Ratio(static_cast<double>(s.damage), static_cast<double>(s.damageWhenOwned)), 4);
        e["win_rate_owned"] = FixedJson(Ratio(s.winsOwned, s.owned), 4);
        skills.push_back(std::move(e));
    }
    j["skills"] = std::move(skills);
    return j.dump(1) + "\n";
}

// Puts two tables under one header, with the first column telling level rows from skill rows. Each
// row leaves the other table's fields empty, so a new column means changing the runs of commas in
// both loops.
std::string FormatBalanceCsv(const BalanceResults& r) {
    const Report rep = MakeReport(r);
    std::ostringstream out;
    out << "table,level,policy,matches,wins,win_rate,mean_stars,mean_match_seconds,"
           "mean_tower_level,mean_health_left,timeouts,errors,skill_id,skill,matches_owned,"
           "taken_rate,damage,damage_share,win_rate_owned\n";
    for (const LevelRow& row : rep.levels) {
        out << "level," << row.level << "," << row.policy << "," << row.matches << "," << row.wins
            << "," << Fixed(Ratio(row.wins, row.matches), 4) << ","
            << Fixed(Ratio(row.stars, row.matches), 4) << ","
            << Fixed(Ratio(row.seconds, row.matches), 2) << ","
            << Fixed(Ratio(row.towerLevel, row.matches), 2) << ","
            << Fixed(Ratio(row.healthLeft, row.matches), 4) << "," << row.timeouts << ","
            << row.errors << ",,,,,,,\n";
    }
    for (const SkillRow& s : rep.skills) {
        std::string name = s.name;
        // A name with a comma or quote stays one field.
        if (name.find_first_of(",\"\n") != std::string::npos) {
            std::string quoted = "\"";
            // Inside a quoted field a quote is written twice: a"b becomes "a""b".
            for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
            name = quoted + "\"";
        }
        out << "skill,,," << rep.matches << ",,,,,,,,," << s.id << "," << name << "," << s.owned
            << "," << Fixed(Ratio(s.owned, rep.matches), 4) << "," << s.damage << ","
            << Fixed(Ratio(static_cast<double>(s.damage), static_cast<double>(rep.totalDamage)), 4)
            << "," << Fixed(Ratio(s.winsOwned, s.owned), 4) << "\n";
    }
    return out.str();
}

}  // namespace brindle_app
