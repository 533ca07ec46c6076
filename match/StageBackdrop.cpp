/*
 * Picks the backdrop name of a match from the campaign data, and checks that each name stored
 * there, plus the endless one, resolves to a readable backdrop file. ChooseBackdrop only copies a
 * name and never looks at files, so a wrong name goes through it unnoticed. CheckStageBackdrops
 * catches those by loading the backdrops and testing every stage's name against them.
 */
#include "match/StageBackdrop.h"

#include <filesystem>

#include "core/StageData.h"
#include "engine/content/ContentDatabase.h"
#include "engine/render/Backdrop.h"
#include "engine/render/LookTable.h"

namespace Quarlow::TowerDefense {

using engine::content::Problem;

BackdropChoice ChooseBackdrop(const StageData* campaign, GameMode mode, int stage, int level,
                              bool tutorial) {
    // The tutorial outranks the mode: with the tutorial flag set, even Endless falls through to
    // the first stage's backdrop.
    if (mode == GameMode::Endless && !tutorial) return {ENDLESS_BACKDROP, false};
    if (!campaign || campaign->StageInfos.empty()) return {};
    if (tutorial) return {campaign->StageInfos.front().Backdrop, false};
    // A stage index outside the list gives an empty name, as a missing campaign does, so callers
    // must accept a choice without a backdrop.
    if (stage < 0 || stage >= static_cast<int>(campaign->StageInfos.size())) return {};
    const StageInfo& info = campaign->StageInfos[static_cast<std::size_t>(stage)];
    // With three levels `last` is 2, so level 2 is the boss level. A stage without levels gives
    // -1, which no level counted from 0 equals.
    const int last = static_cast<int>(info.LevelsInStage.size()) - 1;
    return {info.Backdrop, level == last};
}

std::vector<Problem> CheckStageBackdrops(const std::string& root,
                                         const engine::content::ContentDatabase& db) {
    engine::LookTable looks;
    const std::string looksDir = root + "/art/looks";
    if (std::filesystem::is_directory(looksDir)) looks.LoadDirectory(looksDir);
    engine::BackdropTable backdrops;
    backdrops.LoadDirectory(root, looks);
    std::vector<Problem> problems = backdrops.problems();
    // The order of the tests decides the message: an empty name is reported as missing, and
    // Refused comes before Find so that a malformed file is not reported as unknown.
    auto named = [&](const std::string& where, const std::string& pointer,
                     const std::string& name) {
        if (name.empty()) {
            problems.push_back({where, pointer,
                                "missing: the name of a backdrop in " +
                                    std::string(engine::BackdropTable::FOLDER)});
        } else if (backdrops.Refused(name)) {
            problems.push_back(
                {where, pointer, "the backdrop \"" + name + "\" is malformed (see its file)"});
        } else if (!backdrops.Find(name)) {
            problems.push_back({where, pointer,
                                "unknown backdrop \"" + name + "\": no " +
                                    engine::BackdropTable::FOLDER + "/" + name + ".json"});
        }
    };
    for (const StageData* stages : db.All<StageData>()) {
        const std::string where = "stages " + db.IdOf(typeid(StageData), stages);
        for (std::size_t i = 0; i < stages->StageInfos.size(); ++i)
            named(where, "/data/StageInfos/" + std::to_string(i) + "/Backdrop",
                  stages->StageInfos[i].Backdrop);
    }
    // The endless name is a constant, not a content field, so the problem points at the file
    // itself with an empty pointer.
    named(std::string(engine::BackdropTable::FOLDER) + "/" + ENDLESS_BACKDROP + ".json", "",
          ENDLESS_BACKDROP);
    return problems;
}

}  // namespace Quarlow::TowerDefense
