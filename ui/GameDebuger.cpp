/*
 * Runs a skill picker for testing, behind a per-thread switch that starts on when NDEBUG is not
 * defined. The first GameDebuger to wake with the switch on becomes the thread's Instance,
 * survives scene loads and shows or hides the panel by key or close button;
 * CustimSkillDebuggerButton reaches the panel through that Instance. When enabled,
 * CustomSkillDebugger rebuilds its buttons from the skill catalogue and resizes the list to fit
 * them.
 */
#include "ui/GameDebuger.h"

#include "battle/ObjectSpawner.h"
#include "battle/SkillData.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/RectTransform.h"
#include "skills/SkillManager.h"
#include "ui/WaveClearSkillButton.h"
#include "ui/WaveClearStatsButton.h"

namespace {

#ifdef NDEBUG
constexpr bool DEBUG_BUILD = false;
#else
constexpr bool DEBUG_BUILD = true;
#endif

// Each thread has its own copy, so SetEnabled changes the switch for the calling thread only and
// other threads keep the build's default.
thread_local bool debugToolsOn = DEBUG_BUILD;

}  // namespace

bool DebugTools::Enabled() {
    return debugToolsOn;
}

void DebugTools::SetEnabled(bool enabled) {
    debugToolsOn = enabled;
}

thread_local engine::WeakRef<GameDebuger> GameDebuger::Instance;

void GameDebuger::Awake() {
    // The switch is read here once, so it has to be set before the object wakes: turning it on
    // later does not bring back an object destroyed here.
    if (!DebugTools::Enabled()) {
        engine::Destroy(gameObject());
        return;
    }
    // The first instance outlives scene loads, so a scene that holds its own copy would otherwise
    // add a second one when loaded again, and both would answer the key.
    if (Instance.Get() && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
    if (engine::Button* b = closeButton.Get())
        closeListener_ = b->onClick.AddListener([this] { CloseCustomSkill(); });
}

void GameDebuger::OnDestroy() {
    // The listener id is still 0 when Awake left early or found no close button, and then there is
    // nothing to remove.
    if (engine::Button* b = closeButton.Get(); b && closeListener_)
        b->onClick.RemoveListener(closeListener_);
    // A duplicate that Awake turned away also ends up here, and it must not clear the reference to
    // the instance that stays.
    if (Instance.Get() == this) Instance = nullptr;
}

void GameDebuger::Update() {
    if (!world().System<engine::Keyboard>().GetKeyDown(toggleKey)) return;
    engine::GameObject* panel = customSkillObject.Get();
    if (panel && panel->activeSelf())
        CloseCustomSkill();
    else
        OpenCustomSkill();
}

void GameDebuger::OpenCustomSkill() {
    if (engine::GameObject* panel = customSkillObject.Get()) panel->SetActive(true);
}

void GameDebuger::CloseCustomSkill() {
    if (engine::GameObject* panel = customSkillObject.Get()) panel->SetActive(false);
}

void CustomSkillDebugger::OnEnable() {
    engine::GameObject* parent = buttonTransform.Get();
    if (!parent) return;
    // Going from the last child to the first keeps the remaining indices valid even if a child
    // leaves the list during the loop.
    for (int i = parent->transform().childCount() - 1; i >= 0; --i) {
        // Gone from the layout and from button lookups at once, not only at the frame's end.
        engine::GameObject* child = parent->transform().GetChild(i)->gameObject();
        child->SetActive(false);
        engine::Destroy(child);
    }
    const auto* manager = Quarlow::TowerDefense::SkillManager::Instance.Get();
    // Outside a match there is no catalogue to pick from.
    if (!manager) return;
    for (Quarlow::TowerDefense::SkillData* skill : manager->Catalogue()) {
        if (!skill) continue;
        // This flag chooses both the template and the component looked up on the spawned object,
        // so the two choices have to stay in step.
        const bool isStats = skill->IsUsingModifyStatsSkill;
        engine::GameObject* obj = Quarlow::TowerDefense::ObjectSpawner::Spawn(
            isStats ? statsButton : skillButton, parent);
        if (!obj) continue;
        obj->SetName("DebugSkill" + std::to_string(skill->SkillId));
        if (isStats) {
            if (auto* button = obj->GetComponent<Quarlow::UI::WaveClearStatsButton>())
                button->Initialization(skill);
        } else if (auto* button = obj->GetComponent<Quarlow::UI::WaveClearSkillButton>()) {
            button->Initialization(skill);
        }
    }
    FitContent(*parent);
}

void CustomSkillDebugger::FitContent(engine::GameObject& content) {
    auto* rect = content.GetComponent<engine::RectTransform>();
    auto* layout = content.GetComponent<engine::LayoutGroup>();
    if (!rect || !layout) return;
    // A scroll list scrolls as far as its content is long.
    const bool horizontal = layout->axis == engine::LayoutAxis::Horizontal;
    float length = layout->paddingStart;
    int shown = 0;
    for (int i = 0; i < content.transform().childCount(); ++i) {
        engine::GameObject* child = content.transform().GetChild(i)->gameObject();
        const auto* r = child->GetComponent<engine::RectTransform>();
        // Inactive children take no room. This also leaves out the old buttons, which OnEnable
        // switched off but which may still be children until the frame ends.
        if (!child->activeSelf() || !r) continue;
        // Spacing is added before each counted child except the first. With a start padding of 10,
        // a spacing of 5 and three children of 100, the length is 10 + 100 + 105 + 105 = 320.
        length += (horizontal ? r->sizeDelta.x : r->sizeDelta.y) + (shown++ ? layout->spacing : 0);
    }
    (horizontal ? rect->sizeDelta.x : rect->sizeDelta.y) = length;
}

void CustimSkillDebuggerButton::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        listener_ = button->onClick.AddListener([this] { OpenCustomSkill(); });
}

void CustimSkillDebuggerButton::OnDestroy() {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
        button->onClick.RemoveListener(listener_);
}

void CustimSkillDebuggerButton::OpenCustomSkill() {
    // The switch is read at each press, so turning it off disables the button without removing its
    // listener.
    if (!DebugTools::Enabled()) return;
    if (GameDebuger* debugger = GameDebuger::Instance.Get()) debugger->OpenCustomSkill();
}

// Switching the object off destroys it, so it cannot be kept in a pool that hides and reuses its
// objects.
void TestBullet::OnDisable() {
    engine::Destroy(gameObject());
}
