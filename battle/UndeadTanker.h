#pragma once

#include "battle/Monster.h"
#include "engine/content/References.h"

namespace Quarlow::TowerDefense {

// A tanker that leaves a tomb where its death animation ends.
class UndeadTanker : public Monster {
public:
    engine::content::TemplateRef tombObject;

    void Monster_Complete(engine::FigureTrackEntry& entry) override;
};

}  // namespace Quarlow::TowerDefense
