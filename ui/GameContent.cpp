#include "ui/GameContent.h"

#include <mutex>

#include "core/CoreContent.h"
#include "engine/content/EngineComponents.h"

void RegisterGameContent() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::content::RegisterEngineComponents();
        Quarlow::TowerDefense::RegisterCoreContent();
    });
}
