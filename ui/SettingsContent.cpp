/*
 * Maps names in content to C++ members, so that popups and test tools can be wired up from data.
 * Each Describe overload pairs field names with member pointers and adds the checks a member
 * needs; RegisterSettingsContent then enters the component types under their class names. The
 * overloads stand in the namespace of the type they describe, where argument-dependent lookup on
 * the Schema argument can find them.
 */
#include "ui/SettingsContent.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/Schema.h"
#include "ui/AspectAjuster.h"
#include "ui/GameDebuger.h"
#include "ui/RestartConfirmPopup.h"
#include "ui/ScreenShot.h"
#include "ui/SettingPopup.h"

namespace Quarlow::UI {

using engine::content::Schema;

// Described with the other popups.
void Describe(Schema<BasePopup>& s);

void Describe(Schema<SettingPopup>& s) {
    s.Inherit<BasePopup>();
    // No widget here is marked Required, so content may leave any of them unset, and SettingPopup
    // has to test a reference before using it.
    s.Field("musicSlider", &SettingPopup::musicSlider);
    s.Field("soundSlider", &SettingPopup::soundSlider);
    s.Field("vibrationSlider", &SettingPopup::vibrationSlider);
    s.Field("versionText", &SettingPopup::versionText);
    s.Field("loginButton", &SettingPopup::loginButton);
    s.Field("logoutButton", &SettingPopup::logoutButton);
    s.Field("closeButton", &SettingPopup::closeButton);
    s.Field("restartButton", &SettingPopup::restartButton);
    s.Field("mainMenuButton", &SettingPopup::mainMenuButton);
    s.Field("damageNumbersSlider", &SettingPopup::damageNumbersSlider);
    s.Field("reduceMotionSlider", &SettingPopup::reduceMotionSlider);
    s.Field("scaleDownButton", &SettingPopup::scaleDownButton);
    s.Field("scaleUpButton", &SettingPopup::scaleUpButton);
    s.Field("scaleText", &SettingPopup::scaleText);
    // Slider positions rather than flags: with the defaults enable 0 and disable 1,
    // SliderValueFor(true) gives 0 and SliderValueFor(false) gives 1, so a switch that is on
    // stands at 0.
    s.Field("enable", &SettingPopup::enable);
    s.Field("disable", &SettingPopup::disable);
}

void Describe(Schema<RestartConfirmPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("restartButton", &RestartConfirmPopup::restartButton).Required();
}

void Describe(Schema<SliderChange>& s) {
    s.Field("onSprite", &SliderChange::onSprite).Picture();
    s.Field("offSprite", &SliderChange::offSprite).Picture();
    s.Field("handleImage", &SliderChange::handleImage);
    // The switch's state is the slider's value, so the slider has to be there; the handle image
    // and the toggle button may be left out.
    s.Field("slider", &SliderChange::slider).Required();
    s.Field("toggleButton", &SliderChange::toggleButton);
}

}  // namespace Quarlow::UI

void Describe(engine::content::Schema<AspectAjuster>& s) {
    s.Field("scaler", &AspectAjuster::scaler);
}

void Describe(engine::content::Schema<GameDebuger>& s) {
    s.Field("customSkillObject", &GameDebuger::customSkillObject).Required();
    s.Field("closeButton", &GameDebuger::closeButton);
    s.Field("toggleKey", &GameDebuger::toggleKey);
}

void Describe(engine::content::Schema<CustomSkillDebugger>& s) {
    s.Field("statsButton", &CustomSkillDebugger::statsButton).Required();
    s.Field("skillButton", &CustomSkillDebugger::skillButton).Required();
    s.Field("buttonTransform", &CustomSkillDebugger::buttonTransform).Required();
}

// Both types are registered below but take no values from content, so their schemas stay empty.
void Describe(engine::content::Schema<CustimSkillDebuggerButton>&) {}
void Describe(engine::content::Schema<TestBullet>&) {}

void Describe(engine::content::Schema<ScreenShot>& s) {
    s.Field("fileType", &ScreenShot::fileType);
    s.Field("captureKey", &ScreenShot::captureKey);
    s.Field("folder", &ScreenShot::folder);
    s.Field("index", &ScreenShot::index);
    s.Field("justCaptureIt", &ScreenShot::justCaptureIt);
}

namespace Quarlow::UI {

// The strings are the type names content uses, so renaming a class must leave its string alone
// unless the content changes with it.
void RegisterSettingsContent() {
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<SettingPopup>("SettingPopup");
    ComponentRegistry::Register<RestartConfirmPopup>("RestartConfirmPopup");
    ComponentRegistry::Register<SliderChange>("SliderChange");
    ComponentRegistry::Register<AspectAjuster>("AspectAjuster");
    ComponentRegistry::Register<GameDebuger>("GameDebuger");
    ComponentRegistry::Register<CustomSkillDebugger>("CustomSkillDebugger");
    ComponentRegistry::Register<CustimSkillDebuggerButton>("CustimSkillDebuggerButton");
    ComponentRegistry::Register<ScreenShot>("ScreenShot");
    ComponentRegistry::Register<TestBullet>("TestBullet");
}

}  // namespace Quarlow::UI
