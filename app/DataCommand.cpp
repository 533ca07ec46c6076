#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/Commands.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/LayoutRule.h"
#include "engine/render/LookTable.h"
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
    std::vector<engine::content::ContentRule> rules{
        &AudioManager::CheckSoundTables, &CheckSoundRecipes,
        &Quarlow::TowerDefense::CheckSlotSkills, &Quarlow::TowerDefense::CheckMatchScenes,
        &engine::content::CheckLayouts,
        // The settings are no asset, but a folder without them plays and never saves.
        [root](const engine::content::ContentDatabase&) { return BuildSettings::Check(root); },
        [root](const engine::content::ContentDatabase& db) {
            return Quarlow::TowerDefense::CheckStageBackdrops(root, db);
        }};
    const int problems = engine::content::Check(root, std::cout, rules);
    // The window's looks are not content the loader reads, so they are checked on their own.
    int lookProblems = 0;
    const std::string looksDir = root + "/art/looks";
    if (std::filesystem::is_directory(looksDir)) {
        engine::LookTable looks;
        looks.LoadDirectory(looksDir);
        for (const std::string& p : looks.problems()) std::cout << p << "\n";
        lookProblems = static_cast<int>(looks.problems().size());
        std::cout << looks.looks().size() << " looks checked, " << lookProblems << " problems\n";
    }
    if (!std::cout.flush()) {
        std::fprintf(stderr, "brindle data check: could not write the report: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return problems == 0 && lookProblems == 0 ? 0 : 1;
}

}  // namespace brindle_app
