/*
 * Gathers the faults of the campaign's data into one list and goes on after each, so a single run
 * shows them together. CheckCampaign first sends the stage lists through CheckStages, which also
 * fills the set of listed levels; then it checks each level's plan and looks for numbered levels
 * absent from that set; last it groups the monster kinds by id. The stages have to come before the
 * levels, because the set is complete only then. Each problem carries the file of its record and a
 * pointer to the field at fault.
 */
#include "match/CampaignCheck.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/MonsterData.h"
#include "core/StageData.h"
#include "match/LevelData.h"
#include "match/MonsterSpawner.h"

namespace Quarlow::TowerDefense {

namespace {

using engine::content::PointerAppend;
using engine::content::Problem;

// Uses the same number format as the boss message in CheckPlan, so times read alike in the
// reports.
std::string Seconds(float s) {
    return MonsterSpawner::FormatFloat(s) + " s";
}

void CheckPlan(const engine::content::ContentDatabase& db, const LevelData& level,
               std::vector<Problem>& problems) {
    const Problem place = db.PlaceOf(typeid(LevelData), &level);
    // Callers pass a pointer relative to the record; the record's own pointer in front makes it
    // lead there from the top of the file.
    auto report = [&](const std::string& pointer, std::string message) {
        problems.push_back({place.file, place.pointer + pointer, std::move(message)});
    };
    // The wave bar runs from the start to the boss: a boss at the start leaves it no length.
    if (!(level.BossData.TimeStartSpawning > 0))
        report("/BossData/TimeStartSpawning",
               "the boss must come after the start: expected more than 0, got " +
                   MonsterSpawner::FormatFloat(level.BossData.TimeStartSpawning));
    const float end = level.TotalSecondsInGame;
    auto startsInTime = [&](const WaveMonsterData& entry, const std::string& pointer) {
        // An end of 0 or less switches this test off, and an entry that starts exactly at the end
        // passes.
        if (end > 0 && entry.TimeStartSpawning > end)
            report(pointer + "/TimeStartSpawning", "starts at " + Seconds(entry.TimeStartSpawning) +
                                                       ", after the level's end at " +
                                                       Seconds(end) + " (TotalSecondsInGame)");
    };
    startsInTime(level.BaseMonsterData, "/BaseMonsterData");
    startsInTime(level.BossData, "/BossData");
    for (std::size_t i = 0; i < level.MonsterInLevelData.size(); ++i) {
        const WaveMonsterData& entry = level.MonsterInLevelData[i];
        const std::string pointer = PointerAppend("/MonsterInLevelData", i);
        startsInTime(entry, pointer);
        // Equal times pass. The base monsters and the boss get only the start test above, not this
        // one.
        if (entry.TimeEndSpawning < entry.TimeStartSpawning)
            report(pointer + "/TimeEndSpawning", "stops at " + Seconds(entry.TimeEndSpawning) +
                                                     ", before it starts at " +
                                                     Seconds(entry.TimeStartSpawning));
    }
}

// Appends to `problems` and adds every level it meets to `listed`, which CheckCampaign reads once
// all campaigns are through.
void CheckStages(const engine::content::ContentDatabase& db, const StageData& campaign,
                 std::set<const LevelData*>& listed, std::vector<Problem>& problems) {
    const Problem place = db.PlaceOf(typeid(StageData), &campaign);
    auto report = [&](const std::string& pointer, std::string message) {
        problems.push_back({place.file, place.pointer + pointer, std::move(message)});
    };
    constexpr int PER_STAGE = StageData::LEVELS_PER_STAGE;
    const std::size_t stages = campaign.StageInfos.size();
    // Keyed by the record itself, so a repeat is found even when the ids of the two entries
    // differ. The value is the pointer of the first entry, for the message. It starts empty for
    // each campaign, so a level shared by two campaigns is no repeat.
    std::map<const LevelData*, std::string> firstListedAt;
    for (std::size_t s = 0; s < stages; ++s) {
        const StageInfo& stage = campaign.StageInfos[s];
        const std::string stagePtr = PointerAppend("/StageInfos", s);
        // The position in the list decides: the third stage must have id 2.
        if (stage.StageId != static_cast<int>(s))
            report(stagePtr + "/StageId",
                   "stage " + std::to_string(s + 1) + " of the list has id " +
                       std::to_string(stage.StageId) + ", expected " + std::to_string(s) +
                       " (counted from 0 in play order)");
        // Signed, to match PER_STAGE and the level sums below. A stage before the last must hold
        // exactly PER_STAGE levels, while the last may hold fewer but not more: with ten per
        // stage, counts of 10, 9 and 4 bring one report, for the second stage.
        const int count = static_cast<int>(stage.LevelsInStage.size());
        // A win unlocks the next slot of its stage, and the tenth the first of the next stage.
        if (s + 1 < stages && count != PER_STAGE)
            report(stagePtr + "/LevelsInStage",
                   std::to_string(count) + " levels; a stage before the last holds " +
                       std::to_string(PER_STAGE) + ", or the stages after it are never unlocked");
        else if (count > PER_STAGE)
            report(stagePtr + "/LevelsInStage",
                   std::to_string(count) + " levels; a stage holds at most " +
                       std::to_string(PER_STAGE) + ", so the ones after the " +
                       std::to_string(PER_STAGE) + "th are never unlocked");
        for (int k = 0; k < count; ++k) {
            const LevelInfo& info = stage.LevelsInStage[static_cast<std::size_t>(k)];
            const std::string infoPtr = PointerAppend(stagePtr + "/LevelsInStage", k);
            // With ten levels per stage, the third level of the second stage has s = 1 and k = 2,
            // so 1 * 10 + 2 + 1 = 13. Counting by PER_STAGE rather than by the levels seen so far
            // keeps one short stage from shifting the ids expected in all later ones.
            const int expected = static_cast<int>(s) * PER_STAGE + k + 1;
            // Saved progress and the level numbers of the command line find a level by its id.
            if (info.LevelId != expected)
                report(infoPtr + "/LevelId",
                       "level " + std::to_string(k + 1) + " of stage " + std::to_string(s + 1) +
                           " is level " + std::to_string(expected) + " of the campaign, not " +
                           std::to_string(info.LevelId));
            // The checks below read the level, so an entry without one stops here; its id has
            // already been compared with its position.
            if (!info.Level) {
                report(infoPtr + "/Level", "names no level to play");
                continue;
            }
            // The entry's id is now held against the level's own, so one wrong id can bring two
            // reports: one for the position, one for the level.
            const std::string levelId = db.IdOf(typeid(LevelData), info.Level);
            if (info.Level->LevelId != info.LevelId)
                report(infoPtr + "/LevelId",
                       std::to_string(info.LevelId) + " differs from the LevelId " +
                           std::to_string(info.Level->LevelId) + " of " + levelId);
            // emplace leaves an existing entry alone, so a third listing also refers back to the
            // first.
            if (auto [it, first] = firstListedAt.emplace(info.Level, infoPtr); !first)
                report(infoPtr + "/Level", levelId + " is already listed at " + it->second);
            // Reached for a level with a wrong id or a repeated listing too, so that it is not
            // reported as missing from the stages as well.
            listed.insert(info.Level);
        }
    }
    // The two emptiness tests must come first, as the last one indexes the first stage and its
    // first level. Only that one slot has to start unlocked.
    if (stages > 0 && !campaign.StageInfos[0].LevelsInStage.empty() &&
        !campaign.StageInfos[0].LevelsInStage[0].IsUnlocked)
        report("/StageInfos/0/LevelsInStage/0/IsUnlocked",
               "the first level must be unlocked, or a new player can play none");
}

}  // namespace

std::vector<Problem> CheckCampaign(const engine::content::ContentDatabase& db) {
    std::vector<Problem> problems;
    // Shared by all campaigns: a level counts as listed when any of them names it.
    std::set<const LevelData*> listed;
    for (const StageData* campaign : db.All<StageData>())
        CheckStages(db, *campaign, listed, problems);
    for (const LevelData* level : db.All<LevelData>()) {
        // Runs for level 0 plans as well; only the listing test below leaves them out.
        CheckPlan(db, *level, problems);
        // Level 0 is a plan a scene names (endless mode, the tutorial); the others are the
        // campaign's, and one that no stage lists can never be played.
        if (level->LevelId > 0 && !listed.count(level)) {
            const Problem place = db.PlaceOf(typeid(LevelData), level);
            problems.push_back({place.file, place.pointer + "/LevelId",
                                "level " + std::to_string(level->LevelId) +
                                    " is in no stage of the campaign, so no player can reach it"});
        }
    }
    // The met-monster list and the new-monster banner tell kinds apart by their id; each kind
    // that shares one is named, since either may be the one to renumber.
    std::map<int, std::vector<const MonsterData*>> kinds;
    // The map sorts by id, so clashes are reported in rising order of id.
    for (const MonsterData* monster : db.All<MonsterData>())
        kinds[monster->MonsterId].push_back(monster);
    for (const auto& [id, sharing] : kinds) {
        if (sharing.size() < 2) continue;
        // Three kinds A, B and C with one id give three problems, and the one placed at A names
        // "B, C".
        for (const MonsterData* monster : sharing) {
            std::string others;
            // Kinds are told apart by address, as their ids are equal here.
            for (const MonsterData* other : sharing)
                if (other != monster)
                    others += (others.empty() ? "" : ", ") + db.IdOf(typeid(MonsterData), other);
            const Problem place = db.PlaceOf(typeid(MonsterData), monster);
            problems.push_back(
                {place.file, place.pointer + "/MonsterId",
                 "MonsterId " + std::to_string(id) + " is also the id of " + others});
        }
    }
    // An empty list means that no check found a problem.
    return problems;
}

}  // namespace Quarlow::TowerDefense
