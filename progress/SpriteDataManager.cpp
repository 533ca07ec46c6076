/*
 * Keeps one holder of sprite names across scene loads and picks a name by item type.
 */
#include "progress/SpriteDataManager.h"

#include "engine/GameObject.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<SpriteDataManager> SpriteDataManager::Instance;

void SpriteDataManager::Awake() {
    // A later duplicate destroys its own object and returns, so Instance keeps the first holder.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

const std::string& SpriteDataManager::GetItemSprite(ItemType itemType) const {
    switch (itemType) {
        case ItemType::energy:
            return energySprite;
        case ItemType::gold:
            return coinSprite;
        // Every other item type gets the gem sprite.
        default:
            return gemSprite;
    }
}

}  // namespace Quarlow::UI
