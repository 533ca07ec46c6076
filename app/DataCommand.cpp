#include <cstdio>
#include <iostream>

#include "app/Commands.h"
#include "engine/content/ContentCheck.h"
#include "services/AudioManager.h"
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
    std::vector<engine::content::ContentRule> rules{&AudioManager::CheckSoundTables,
                                                    &CheckSoundRecipes,
                                                    &Quarlow::TowerDefense::CheckSlotSkills};
    return engine::content::Check(root, std::cout, rules) == 0 ? 0 : 1;
}

}  // namespace brindle_app
