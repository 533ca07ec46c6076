/*
 * Shows the wave count and switches the fight between x1 and x2 speed. The button stays bound from
 * Awake to OnDestroy, while wave events are heard only between OnEnable and OnDisable.
 */
#include "ui/IngameUIManager.h"

#include <string>

#include "core/GameData.h"
#include "engine/Time.h"

namespace Quarlow::UI {

namespace {
using TowerDefense::GameData;
using TowerDefense::GameSpeed;

void SetSpeed(GameSpeed speed) {
    if (GameData* data = GameData::Instance.Get()) data->SetGameSpeed(speed);
}
}  // namespace

void IngameUIManager::Awake() {
    if (engine::Button* button = speedButton.Get())
        speedListener_ = button->onClick.AddListener([this] { ChangeSpeed(); });
}

void IngameUIManager::OnDestroy() {
    if (engine::Button* button = speedButton.Get()) button->onClick.RemoveListener(speedListener_);
}

void IngameUIManager::OnEnable() {
    // Speed and label are reset together, so they agree whenever the HUD is enabled.
    SetSpeed(GameSpeed::x1);
    if (engine::Text* text = doubleSpeedText.Get()) text->text = "1x";
    EventRegister::EventStart<WaveUpdateUIEvent>(this);
}

void IngameUIManager::OnDisable() {
    EventRegister::EventStop<WaveUpdateUIEvent>(this);
}

void IngameUIManager::OnEvent(WaveUpdateUIEvent eventType) {
    if (engine::Text* text = waveText.Get())
        text->text =
            std::to_string(eventType.WaveLevel) + "/" + std::to_string(eventType.MaxWaveLevel);
}

void IngameUIManager::ChangeSpeed() {
    GameData* data = GameData::Instance.Get();
    if (!data) return;
    // Read from the stored speed, not from the time scale, so presses keep alternating during a
    // pause: x1 gives x2, and a second press gives x1 again.
    bool isDouble = data->CurrentGameSpeed == GameSpeed::x2;
    const GameSpeed next = isDouble ? GameSpeed::x1 : GameSpeed::x2;
    if (engine::Time::timeScale() == 0) {
        // A popup holds the fight (the level-up choice, settings): the new speed waits for its
        // close instead of starting the fight behind it.
        data->CurrentGameSpeed = next;
    } else {
        SetSpeed(next);
    }
    // isDouble holds the speed before the press, so the label names the new one.
    if (engine::Text* text = doubleSpeedText.Get()) text->text = isDouble ? "1x" : "2x";
}

}  // namespace Quarlow::UI
