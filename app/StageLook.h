#pragma once

#include <string>

#include "app/FightEffects.h"
#include "engine/render/Backdrop.h"
#include "engine/render/FightMarks.h"
#include "match/StageBackdrop.h"

namespace engine {
class LookTable;
class World;
}  // namespace engine

namespace brindle_app {

// What the window draws a match over and on: the backdrop of the stage in play (its looks join
// the look table) and the marks the fight leaves.
class StageLook {
public:
    StageLook(engine::World& world, const std::string& dataDir, engine::LookTable& looks);

    // Once a frame before drawing: the backdrop for the scene in play (none outside a match),
    // and the fight's marks brought up to date. A new scene starts with no marks.
    void Frame();

    const engine::Backdrop* backdrop() const { return backdrop_; }
    bool boss() const { return choice_.boss; }
    const engine::FightMarks& marks() const { return marks_; }
    const engine::BackdropTable& table() const { return table_; }

private:
    engine::World& world_;
    engine::BackdropTable table_;
    engine::FightMarks marks_;
    FightEffects effects_;
    std::string scene_;
    bool inMatch_ = false;
    Quarlow::TowerDefense::BackdropChoice choice_;
    const engine::Backdrop* backdrop_ = nullptr;
};

}  // namespace brindle_app
