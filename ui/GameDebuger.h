#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"

// The test tools' switch: on in debug builds, and in any build when the run asks for them
// (`brindle play --debug`).
struct DebugTools {
    static bool Enabled();
    static void SetEnabled(bool enabled);
};

// The skill picker's owner: lives for the whole run where the test tools are on and removes
// itself where they are off. Its key opens and closes the picker.
class GameDebuger : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<GameDebuger> Instance;

    engine::WeakRef<engine::GameObject> customSkillObject;
    engine::WeakRef<engine::Button> closeButton;
    std::string toggleKey = "F9";

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void OpenCustomSkill();
    void CloseCustomSkill();

private:
    int closeListener_ = 0;
};

// The picker's panel: every skill of the catalogue as a button of the level-up choice, so that a
// press grants that skill or boost as if it had been offered.
class CustomSkillDebugger : public engine::Behaviour {
public:
    // Templates of the level-up choice's buttons.
    engine::content::TemplateRef statsButton;
    engine::content::TemplateRef skillButton;
    engine::WeakRef<engine::GameObject> buttonTransform;

    void OnEnable() override;

private:
    static void FitContent(engine::GameObject& content);
};

// A button that opens the skill picker; it does nothing where the test tools are off.
class CustimSkillDebuggerButton : public engine::Behaviour {
public:
    void Awake() override;
    void OnDestroy() override;
    void OpenCustomSkill();

private:
    int listener_ = 0;
};

// A test object that goes away for good as soon as it is switched off.
class TestBullet : public engine::Behaviour {
public:
    void OnDisable() override;
};
