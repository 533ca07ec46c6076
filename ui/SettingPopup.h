#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/Events.h"
#include "core/GameEventManager.h"
#include "engine/WeakRef.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"

namespace Quarlow::UI {

// The player's settings: music, sound and vibration switches (two-position sliders), the comfort
// settings (interface scale stepper, damage numbers and reduced shake and flashes), the version
// line, sign-in and sign-out, and in a match restart and main menu. Open, it pauses the game;
// hidden by any means, it resumes at the player's speed.
class SettingPopup : public BasePopup, public GameEventListener<LoginEvent> {
public:
    engine::WeakRef<engine::Slider> musicSlider;
    engine::WeakRef<engine::Slider> soundSlider;
    engine::WeakRef<engine::Slider> vibrationSlider;
    engine::WeakRef<engine::Text> versionText;
    engine::WeakRef<engine::Button> loginButton;
    engine::WeakRef<engine::Button> logoutButton;
    engine::WeakRef<engine::Button> closeButton;
    engine::WeakRef<engine::Button> restartButton;
    engine::WeakRef<engine::Button> mainMenuButton;
    engine::WeakRef<engine::Slider> damageNumbersSlider;
    engine::WeakRef<engine::Slider> reduceMotionSlider;
    engine::WeakRef<engine::Button> scaleDownButton;
    engine::WeakRef<engine::Button> scaleUpButton;
    // "100%"; a scale the screens cannot take reads as the one used, with " max".
    engine::WeakRef<engine::Text> scaleText;
    int enable = 0;
    int disable = 1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnSoundSliderValueChange();
    void OnMusicSliderValueChange();
    void OnVibrationSliderValueChange();
    void OnDamageNumbersSliderValueChange();
    void OnReduceMotionSliderValueChange();
    void ScaleUp();
    void ScaleDown();
    void CloseThisPopup();
    void RestartScene();
    void OpenMainMenuScene();
    void CheckLoginForm();

    void OnEvent(LoginEvent e) override;

private:
    template <class W, class F>
    void Bind(const engine::WeakRef<W>& widget, F action);
    bool IsOn(const engine::WeakRef<engine::Slider>& slider) const;
    float SliderValueFor(bool on) const { return static_cast<float>(on ? enable : disable); }
    void StepScale(int direction);
    void ShowScale();

    std::vector<std::pair<engine::WeakRef<engine::Behaviour>, int>> bindings_;
};

// The look of a settings switch: the handle shows the "off" sprite while the slider is at 1.
class SliderChange : public engine::Behaviour {
public:
    std::string onSprite;
    std::string offSprite;
    engine::WeakRef<engine::Image> handleImage;
    engine::WeakRef<engine::Slider> slider;
    // A button that flips the switch, so that keys and a controller (which move between buttons)
    // can set it as well as a drag of the slider.
    engine::WeakRef<engine::Button> toggleButton;

    void Start() override;
    void OnDestroy() override;

    void UpdateSliderImage();
    void OnSliderValueChange();
    void Toggle();

private:
    int listener_ = 0;
    int toggleListener_ = 0;
};

}  // namespace Quarlow::UI
