#pragma once

#include <string>

#include "core/ItemType.h"
#include "engine/Behaviour.h"
#include "engine/WeakRef.h"

namespace Quarlow::UI {

// The currency icons of reward lists and shop entries. Sprites are named as the widgets name
// them; the pictures are authored.
class SpriteDataManager : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<SpriteDataManager> Instance;

    std::string gemSprite;
    std::string coinSprite;
    std::string energySprite;

    void Awake() override;
    const std::string& GetItemSprite(ItemType itemType) const;
};

}  // namespace Quarlow::UI
