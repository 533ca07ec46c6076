/*
 * Keeps a pool of damage numbers and hands out a hidden one for each request. Awake publishes the
 * manager both as Instance and as DamageNumbers::Current, Start fills the pool, and GetTextBar
 * takes the first hidden entry or has CreateNumber add one. A number returns to the pool simply by
 * hiding itself.
 */
#include "ui/TextDamageManager.h"

#include "core/ComfortSettings.h"
#include "ui/UiPlacement.h"

namespace Quarlow::UI {

thread_local engine::WeakRef<TextDamageManager> TextDamageManager::Instance;

void TextDamageManager::Awake() {
    if (Instance && Instance.Get() != this) {
        // Only this component goes, not its object, and the return keeps the first manager
        // published in both places.
        engine::Destroy(this);
        return;
    }
    Instance = this;
    TowerDefense::DamageNumbers::Current = this;
}

void TextDamageManager::Start() {
    for (int i = 0; i < PRE_FILLED_NUMBERS; ++i)
        if (!CreateNumber()) break;
}

TextDamageUI* TextDamageManager::CreateNumber() {
    engine::GameObject* obj =
        CreatePooledHidden(textDamageObject, textDamageTransform.Get(), gameObject()->name());
    if (!obj) return nullptr;
    TextDamageUI* number = obj->GetComponent<TextDamageUI>();
    if (!number) number = obj->AddComponent<TextDamageUI>();
    textDamagePool.emplace_back(number);
    return number;
}

TextDamageUI* TextDamageManager::GetTextBar(TowerDefense::Character* characterData, int damage) {
    if (!ComfortSettings::Current().showDamageNumbers) return nullptr;
    TextDamageUI* free = nullptr;
    for (const auto& entry : textDamagePool) {
        TextDamageUI* number = entry.Get();
        if (number && !number->IsShown()) {
            free = number;
            break;
        }
    }
    if (!free) free = CreateNumber();
    if (free) free->Initialization(characterData, damage);
    return free;
}

}  // namespace Quarlow::UI
