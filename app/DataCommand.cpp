#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/Commands.h"
#include "app/PlayerProfile.h"
#include "core/AbilityTreeData.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/LayoutRule.h"
#include "engine/content/PictureRule.h"
#include "engine/render/IconArt.h"
#include "engine/render/LookTable.h"
#include "engine/render/SpriteColours.h"
#include "match/CampaignCheck.h"
#include "match/MatchContent.h"
#include "match/StageBackdrop.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/SoundRecipeCheck.h"
#include "skills/SlotSkillCheck.h"
#include "ui/GameContent.h"

namespace brindle_app {

namespace {

// The players `sim --profile` plays as are no assets, but a profile naming an entry the tree does
// not have only fails once a sweep reaches it.
std::vector<engine::content::Problem> CheckProfiles(const std::string& root,
                                                    const engine::content::ContentDatabase& db) {
    std::vector<engine::content::Problem> problems;
    const std::filesystem::path dir = std::filesystem::path(root) / "profiles";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return problems;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const auto trees = db.All<Quarlow::TowerDefense::AbilityTreeDataList>();
    for (const auto& path : files) {
        const std::string file = "profiles/" + path.filename().string();
        std::string error;
        std::optional<PlayerProfile> profile = PlayerProfile::Load(path.string(), root, error);
        if (profile) {
            error = profile->CheckAgainst(trees.empty() ? nullptr : trees.front());
            if (!error.empty()) problems.push_back({file, "/AbilityUpgraded", error});
            continue;
        }
        // The reason starts with the path it was read from; the line names the file already.
        const std::string prefix = path.string() + ": ";
        if (error.compare(0, prefix.size(), prefix) == 0) error.erase(0, prefix.size());
        problems.push_back({file, "", error});
    }
    return problems;
}

}  // namespace

int RunDataCommand(const Cli& cli) {
    if (cli.words.size() < 2 || cli.words[1] != "check") {
        std::fprintf(stderr, "Usage: brindle data check [DIR]\n");
        return 2;
    }
    std::string root = cli.words.size() > 2 ? cli.words[2] : ResolveDataDir(cli);
    RegisterGameContent();
    // The window's looks are not content the loader reads, so they are checked on their own; the
    // pictures rule asks them for the sprites that are drawn as looks.
    const std::string artDir = root + "/art";
    const std::string looksDir = artDir + "/looks";
    engine::LookTable looks;
    const bool haveLooks = std::filesystem::is_directory(looksDir);
    if (haveLooks) looks.LoadDirectory(looksDir);
    // Art another branch is drawing is noted, not failed, while it is listed as awaited.
    std::vector<std::string> artProblems;
    const std::vector<std::string> awaited = engine::icon_art::ReadAwaited(artDir, &artProblems);
    // A sprite of the colour table is drawn as a plain colour on purpose.
    const std::map<std::string, engine::Color> colours =
        engine::ReadSpriteColours(artDir, &artProblems);
    std::vector<engine::content::ContentRule> rules{
        &AudioManager::CheckSoundTables, &CheckSoundRecipes,
        &Quarlow::TowerDefense::CheckSlotSkills, &Quarlow::TowerDefense::CheckMatchScenes,
        &Quarlow::TowerDefense::CheckCampaign,
        [root](const engine::content::ContentDatabase& db) { return CheckProfiles(root, db); },
        &engine::content::CheckLayouts,
        [&](const engine::content::ContentDatabase& db) {
            return engine::content::CheckPictures(
                db, artDir,
                [&](const std::string& name) {
                    return looks.Find(name) != nullptr || colours.count(name) != 0;
                },
                awaited);
        },
        // The settings are no asset, but a folder without them plays and never saves.
        [root](const engine::content::ContentDatabase&) { return BuildSettings::Check(root); },
        [root](const engine::content::ContentDatabase& db) {
            return Quarlow::TowerDefense::CheckStageBackdrops(root, db);
        }};
    const int problems = engine::content::Check(root, std::cout, rules);
    int lookProblems = 0;
    if (haveLooks) {
        for (const std::string& p : looks.problems()) std::cout << p << "\n";
        lookProblems = static_cast<int>(looks.problems().size());
        std::cout << looks.looks().size() << " looks checked, " << lookProblems << " problems\n";
    }
    // The slices say how panels and buttons stretch; a wrong entry draws a picture out of shape.
    engine::icon_art::ReadSlices(artDir, &artProblems);
    for (const std::string& p : artProblems) std::cout << p << "\n";
    if (!awaited.empty())
        std::cout << awaited.size() << " pictures awaited (art/icons/awaited.json), not checked\n";
    lookProblems += static_cast<int>(artProblems.size());
    if (!std::cout.flush()) {
        std::fprintf(stderr, "brindle data check: could not write the report: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return problems == 0 && lookProblems == 0 ? 0 : 1;
}

}  // namespace brindle_app
