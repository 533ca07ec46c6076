/*
 * Keeps the backdrop and the fight's marks in step with the scene in play. Frame works out the
 * choice from the game data on each call in a match, but looks the backdrop up only when the scene
 * or the choice has changed; the marks are updated on each frame of a match.
 */
#include "app/StageLook.h"

#include "core/GameData.h"
#include "core/StaticValue.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "match/MonsterSpawner.h"

namespace brindle_app {

using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::STATIC_VALUE;

// effects_ is given marks_, so marks_ has to stay declared before it in the class.
StageLook::StageLook(engine::World& world, const std::string& dataDir, engine::LookTable& looks)
    : world_(world), effects_(marks_, world) {
    // Problems found in loading are logged as warnings and do not stop the construction.
    table_.LoadDirectory(dataDir, looks);
    for (const engine::content::Problem& p : table_.problems())
        engine::Log::Warning("backdrops: " + p.ToString());
}

void StageLook::Frame() {
    const std::string& scene = world_.scenes().activeSceneName();
    const bool tutorial = scene == STATIC_VALUE::TUTORIAL_SCENE;
    const bool inMatch = tutorial || scene == STATIC_VALUE::GAMEPLAY_SCENE;
    // "Next" and "Replay" load the same scene again: the level chosen tells them apart.
    Quarlow::TowerDefense::BackdropChoice choice;
    if (inMatch)
        if (const GameData* data = GameData::Instance.Get()) {
            // The game data names the campaign; else the spawner's, as the match itself reads.
            const Quarlow::TowerDefense::StageData* campaign = data->Stage;
            if (!campaign)
                if (const auto* spawner =
                        world_.FindObjectOfType<Quarlow::TowerDefense::MonsterSpawner>(true))
                    campaign = spawner->stageData;
            choice = Quarlow::TowerDefense::ChooseBackdrop(
                campaign, data->SelectedMode, data->SelectedStage, data->SelectedLevel, tutorial);
        }
    // Acting only on a change keeps a missing backdrop to one warning instead of one per frame.
    if (scene != scene_ || inMatch != inMatch_ || !(choice == choice_)) {
        if (scene != scene_) effects_.Reset();
        scene_ = scene;
        inMatch_ = inMatch;
        choice_ = choice;
        backdrop_ = table_.Find(choice_.name);
        if (!choice_.name.empty() && !backdrop_)
            engine::Log::Warning("no backdrop \"" + choice_.name + "\"; the plain sky is drawn");
    }
    if (inMatch_) effects_.Update();
}

}  // namespace brindle_app
