#include "app/StageLook.h"

#include "core/GameData.h"
#include "core/StaticValue.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace brindle_app {

using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::STATIC_VALUE;

StageLook::StageLook(engine::World& world, const std::string& dataDir, engine::LookTable& looks)
    : world_(world), effects_(marks_, world) {
    table_.LoadDirectory(dataDir, looks);
    for (const engine::content::Problem& p : table_.problems())
        engine::Log::Warning("backdrops: " + p.ToString());
}

void StageLook::Frame() {
    const std::string& scene = world_.scenes().activeSceneName();
    if (scene != scene_) {
        scene_ = scene;
        effects_.Reset();
        const bool tutorial = scene == STATIC_VALUE::TUTORIAL_SCENE;
        choice_ = {};
        inMatch_ = tutorial || scene == STATIC_VALUE::GAMEPLAY_SCENE;
        if (inMatch_)
            if (const GameData* data = GameData::Instance.Get())
                choice_ = Quarlow::TowerDefense::ChooseBackdrop(data->Stage, data->SelectedMode,
                                                                data->SelectedStage,
                                                                data->SelectedLevel, tutorial);
        backdrop_ = table_.Find(choice_.name);
        if (!choice_.name.empty() && !backdrop_)
            engine::Log::Warning("no backdrop \"" + choice_.name + "\"; the plain sky is drawn");
    }
    if (inMatch_) effects_.Update();
}

}  // namespace brindle_app
