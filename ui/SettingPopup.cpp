/*
 * Shows the saved settings and writes each change back to PlayerResources as it happens. Awake
 * ties the widgets to their handlers and records them in bindings_ for OnDestroy. OnEnable stops
 * game time, shows the saved values without setting off the handlers and starts listening for
 * LoginEvent; OnDisable stops listening and has GameData update the game speed. SliderChange works
 * beside the popup on a single slider, keeping the handle picture matched to the value and letting
 * a button flip it.
 */
#include "ui/SettingPopup.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "core/ComfortSettings.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/VibrationManager.h"
#include "startup/GooglePlayManager.h"
#include "ui/InterfaceScale.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

namespace {

// Searched for at each click, so the login and logout listeners hold no pointer to a manager that
// may have gone.
GooglePlayManager* SignIn() {
    return engine::World::Current().FindObjectOfType<GooglePlayManager>();
}

// Shows a slider's state without telling its listeners, and brings its look along.
void ShowValue(engine::Slider* slider, float value) {
    if (!slider) return;
    slider->SetValueWithoutNotify(value);
    // The silent set above also passes by the listener SliderChange has on the slider, so the
    // handle picture must be refreshed by hand.
    if (auto* look = slider->gameObject()->GetComponent<SliderChange>()) look->UpdateSliderImage();
}

void SetShown(const engine::WeakRef<engine::Button>& button, bool shown) {
    if (engine::Button* b = button.Get()) b->gameObject()->SetActive(shown);
}

}  // namespace

// Serves sliders and buttons alike: the widget's type picks the event at compile time. A slider's
// new value is dropped, because the handlers read the slider themselves. A missing widget is
// skipped and gets no entry.
template <class W, class F>
void SettingPopup::Bind(const engine::WeakRef<W>& widget, F action) {
    W* w = widget.Get();
    if (!w) return;
    int id = 0;
    if constexpr (std::is_same_v<W, engine::Slider>)
        id = w->onValueChanged.AddListener([this, action](float) { (this->*action)(); });
    else
        id = w->onClick.AddListener([this, action] { (this->*action)(); });
    // Stored as the common base Behaviour, so that one list holds both kinds; OnDestroy finds the
    // real type again.
    bindings_.emplace_back(engine::WeakRef<engine::Behaviour>(w), id);
}

void SettingPopup::Awake() {
    Bind(musicSlider, &SettingPopup::OnMusicSliderValueChange);
    Bind(soundSlider, &SettingPopup::OnSoundSliderValueChange);
    Bind(vibrationSlider, &SettingPopup::OnVibrationSliderValueChange);
    Bind(damageNumbersSlider, &SettingPopup::OnDamageNumbersSliderValueChange);
    Bind(reduceMotionSlider, &SettingPopup::OnReduceMotionSliderValueChange);
    Bind(scaleDownButton, &SettingPopup::ScaleDown);
    Bind(scaleUpButton, &SettingPopup::ScaleUp);
    Bind(closeButton, &SettingPopup::CloseThisPopup);
    Bind(restartButton, &SettingPopup::RestartScene);
    Bind(mainMenuButton, &SettingPopup::OpenMainMenuScene);
    // Login and logout call the sign-in manager and no method of this popup, so Bind does not fit
    // them; they still go into the same list for removal.
    if (engine::Button* b = loginButton.Get())
        bindings_.emplace_back(engine::WeakRef<engine::Behaviour>(b), b->onClick.AddListener([] {
            if (GooglePlayManager* m = SignIn()) m->AutoSignInGoogle();
        }));
    if (engine::Button* b = logoutButton.Get())
        bindings_.emplace_back(engine::WeakRef<engine::Behaviour>(b), b->onClick.AddListener([] {
            if (GooglePlayManager* m = SignIn()) m->LogoutGoogle();
        }));
}

void SettingPopup::OnDestroy() {
    for (auto& [widget, id] : bindings_) {
        engine::Behaviour* w = widget.Get();
        // A widget that is already gone gives null here, and a cast of null is null, so both tests
        // pass it over.
        if (auto* slider = dynamic_cast<engine::Slider*>(w))
            slider->onValueChanged.RemoveListener(id);
        if (auto* button = dynamic_cast<engine::Button*>(w)) button->onClick.RemoveListener(id);
    }
    bindings_.clear();
}

void SettingPopup::OnEnable() {
    EventRegister::EventStart<LoginEvent>(this);
    engine::Time::SetTimeScale(0);
    if (PlayerResources* player = PlayerResources::Instance.Get()) {
        // Showing the saved state is no change of it: nothing is sent.
        ShowValue(musicSlider.Get(), SliderValueFor(player->EnableMusic));
        ShowValue(soundSlider.Get(), SliderValueFor(player->EnableSound));
        ShowValue(vibrationSlider.Get(), SliderValueFor(player->EnableVib));
        ShowValue(damageNumbersSlider.Get(), SliderValueFor(player->ShowDamageNumbers));
        ShowValue(reduceMotionSlider.Get(), SliderValueFor(player->ReduceMotion));
        if (engine::Text* text = versionText.Get()) text->text = "Ver " + player->GameVersion;
    }
    ShowScale();
    CheckLoginForm();
}

void SettingPopup::OnDisable() {
    EventRegister::EventStop<LoginEvent>(this);
    // No earlier time scale was remembered when the popup opened, so the speed has to come from
    // GameData.
    if (auto* data = TowerDefense::GameData::Instance.Get()) data->UpdateGameSpeed();
}

bool SettingPopup::IsOn(const engine::WeakRef<engine::Slider>& slider) const {
    const engine::Slider* s = slider.Get();
    // A missing slider counts as off. The value is cut to a whole number before the comparison, so
    // 0.9 is compared as 0.
    return s && static_cast<int>(s->value()) != disable;
}

void SettingPopup::OnSoundSliderValueChange() {
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->EnableSound = IsOn(soundSlider);
    // Sent after the setting is stored, so a listener that reads it finds the new value.
    CheckSoundMusicEvent::Trigger();
}

void SettingPopup::OnMusicSliderValueChange() {
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->EnableMusic = IsOn(musicSlider);
    CheckSoundMusicEvent::Trigger();
}

void SettingPopup::OnVibrationSliderValueChange() {
    const bool on = IsOn(vibrationSlider);
    if (PlayerResources* player = PlayerResources::Instance.Get()) player->EnableVib = on;
    // The choice lives in two places, the player's settings and this flag, and both must change
    // together. The flag is set even when there is no PlayerResources.
    VibrationManager::IsVibration = on;
}

void SettingPopup::OnDamageNumbersSliderValueChange() {
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->ShowDamageNumbers = IsOn(damageNumbersSlider);
}

void SettingPopup::OnReduceMotionSliderValueChange() {
    if (PlayerResources* player = PlayerResources::Instance.Get())
        player->ReduceMotion = IsOn(reduceMotionSlider);
}

void SettingPopup::ScaleUp() {
    StepScale(1);
}

void SettingPopup::ScaleDown() {
    StepScale(-1);
}

void SettingPopup::StepScale(int direction) {
    PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return;
    player->InterfaceScale = ComfortSettings::StepScale(player->InterfaceScale, direction);
    // At once, so that the popup shows the new size (and its limit) on this frame.
    ApplyInterfaceScale(world());
    ShowScale();
}

void SettingPopup::ShowScale() {
    engine::Text* text = scaleText.Get();
    if (!text) return;
    const int wanted = ComfortSettings::Current().interfaceScale;
    // Applied before it is read back, so that the scale shown below belongs to the present choice,
    // also when the popup has just opened.
    ApplyInterfaceScale(world());
    const int shown = ShownInterfaceScale(world());
    // The label gives the smaller of the two scales and adds " max" when the shown one falls short
    // of the wanted one: wanted 150 and shown 125 reads "125% max", while 100 and 100 reads
    // "100%".
    text->text = std::to_string(std::min(wanted, shown)) + "%" + (shown < wanted ? " max" : "");
}

void SettingPopup::CloseThisPopup() {
    // Without a popup manager the popup can still close itself.
    if (PopupManager* popups = PopupManager::Instance.Get())
        popups->CloseAllPopup();
    else
        Close();
}

void SettingPopup::RestartScene() {
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE));
}

void SettingPopup::OpenMainMenuScene() {
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::MAINMENU_SCENE));
}

void SettingPopup::CheckLoginForm() {
    // The two buttons are switched as a pair; if either is missing, neither is touched.
    if (!loginButton.Get() || !logoutButton.Get()) return;
    const auto* data = TowerDefense::GameData::Instance.Get();
    // With no GameData the player counts as signed out, so the login button is shown.
    const bool signedIn = data && data->PlayerLoginWithAccount;
    SetShown(loginButton, !signedIn);
    SetShown(logoutButton, signedIn);
}

void SettingPopup::OnEvent(LoginEvent e) {
    if (!loginButton.Get() || !logoutButton.Get()) return;
    if (e.isSuccess) {
        CheckLoginForm();
        return;
    }
    // A failed sign-in shows the login button directly, whatever PlayerLoginWithAccount says.
    SetShown(loginButton, true);
    SetShown(logoutButton, false);
}

void SliderChange::Start() {
    // This listener just redraws the handle; storing the setting is left to the handler
    // SettingPopup has on the same slider.
    if (engine::Slider* s = slider.Get())
        listener_ = s->onValueChanged.AddListener([this](float) { OnSliderValueChange(); });
    if (engine::Button* b = toggleButton.Get())
        toggleListener_ = b->onClick.AddListener([this] { Toggle(); });
    // Draws the starting value, for which no change event has arrived here.
    UpdateSliderImage();
}

void SliderChange::OnDestroy() {
    if (engine::Slider* s = slider.Get()) s->onValueChanged.RemoveListener(listener_);
    if (engine::Button* b = toggleButton.Get()) b->onClick.RemoveListener(toggleListener_);
}

void SliderChange::Toggle() {
    engine::Slider* s = slider.Get();
    // A slider that is locked against dragging cannot be flipped through the button either.
    if (!s || !s->interactable) return;
    // A value other than the maximum goes to the maximum: on a range of 0 to 1, 1 becomes 0, and
    // both 0 and 0.5 become 1. The notifying setter is used so that the change is also stored and
    // drawn.
    s->SetValue(s->value() == s->maxValue ? s->minValue : s->maxValue);
}

void SliderChange::UpdateSliderImage() {
    engine::Image* handle = handleImage.Get();
    const engine::Slider* s = slider.Get();
    if (!handle || !s) return;
    handle->sprite = s->value() == 1 ? offSprite : onSprite;
}

void SliderChange::OnSliderValueChange() {
    UpdateSliderImage();
}

}  // namespace Quarlow::UI
