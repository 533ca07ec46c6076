#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>

#include "app/Commands.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/LayoutRule.h"
#include "engine/content/PictureRule.h"
#include "engine/render/IconArt.h"
#include "engine/render/LookTable.h"
#include "engine/render/SpriteColours.h"
#include "match/MatchContent.h"
#include "match/StageBackdrop.h"
#include "services/AudioManager.h"
#include "services/BuildSettings.h"
#include "services/SoundRecipeCheck.h"
#include "skills/SlotSkillCheck.h"
#include "ui/GameContent.h"

namespace brindle_app {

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
