/*
 * Runs the main menu: the resource counters, the energy timer, the tabs, the play buttons and the
 * tower beside the panel. Awake publishes the instance and binds the buttons, OnEnable joins the
 * game data and the skin event, Start draws the first values, and LateUpdate places the tower
 * again each frame. In endless mode a play press spends energy and loads the gameplay scene;
 * otherwise it opens the campaign selection.
 */
#include "ui/MainMenuUIManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "core/StaticValue.h"
#include "engine/Camera.h"
#include "engine/Figure.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "services/Analytics.h"
#include "ui/MainMenuTab.h"
#include "ui/ModeSelect.h"
#include "ui/PopupManager.h"

namespace Quarlow::UI {

using TowerDefense::GameData;
using TowerDefense::GameMode;

namespace {

constexpr const char* GAME_START_EVENT = "game_start";

void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
    if (engine::Text* t = text.Get()) t->text = value;
}

}  // namespace

thread_local engine::WeakRef<MainMenuUIManager> MainMenuUIManager::Instance;

void MainMenuUIManager::Awake() {
    Instance = this;
    for (const auto& ref : playButtons)
        if (engine::Button* button = ref.Get())
            bindings_.emplace_back(ref, button->onClick.AddListener([this] { PlayButtonClick(); }));
}

void MainMenuUIManager::OnDestroy() {
    // Each button is kept with its own listener id, so exactly the listeners added in Awake are
    // removed, and buttons already gone are skipped.
    for (const auto& [ref, id] : bindings_)
        if (engine::Button* button = ref.Get()) button->onClick.RemoveListener(id);
    bindings_.clear();
    // Cleared only while it still points here, so a newer menu that has taken over Instance is not
    // lost.
    if (Instance.Get() == this) Instance.Reset();
}

void MainMenuUIManager::OnEnable() {
    GameData* data = GameData::Instance.Get();
    if (data) {
        data->SetGameSpeed(TowerDefense::GameSpeed::x1);
        data->mainMenuDisplay = this;
    }
    EventRegister::EventStart<TowerChangeSkinEvent>(this);
    PlayerResources* player = PlayerResources::Instance.Get();
    // The saved flag is set together with the notice, so the unlock is announced once and not on
    // every return to the menu.
    if (player && !player->IsUnlockEndless && IsEndlessUnlocked()) {
        player->IsUnlockEndless = true;
        // On entering the scene its popup manager may not be up yet: the notice waits a frame.
        if (PopupManager* popups = PopupManager::Instance.Get()) {
            popups->OpenEndLessPopup();
        } else {
            endlessNoticePending_ = true;
        }
    }
}

void MainMenuUIManager::OnDisable() {
    EventRegister::EventStop<TowerChangeSkinEvent>(this);
    // Leaves the display alone if another menu has registered itself in the meantime.
    if (GameData* data = GameData::Instance.Get(); data && data->mainMenuDisplay.Get() == this)
        data->mainMenuDisplay.Reset();
}

void MainMenuUIManager::Start() {
    // The second and last try: the pending mark is dropped below whether or not a popup manager
    // was found.
    if (endlessNoticePending_)
        if (PopupManager* popups = PopupManager::Instance.Get()) popups->OpenEndLessPopup();
    endlessNoticePending_ = false;
    UpdateResourcesUI();
    // Called directly to dress the tower for the first time, as no skin change has to happen
    // before the menu is shown.
    OnEvent(TowerChangeSkinEvent{});
    PlaceTower();
}

void MainMenuUIManager::LateUpdate() {
    PlaceTower();
}

// Fits the tower between the screen's left edge and the panel, shrinking it when the room is too
// small and hiding it when it would fall below towerMinScale.
void MainMenuUIManager::PlaceTower() {
    engine::GameObject* tower = skeletonAnimation ? skeletonAnimation->gameObject() : nullptr;
    const engine::GameObject* page = towerPage.Get();
    const engine::RectTransform* beside = towerBeside.Get();
    if (!tower || !page || !beside) return;
    engine::Transform& t = tower->transform();
    // The home position is taken once, before the first move. Read later, it would be an already
    // shifted place, and the tower could not return when the panel gives way.
    if (!towerHomeKnown_) {
        towerHome_ = t.position();
        towerHomeKnown_ = true;
    }
    // Stays 0 when the page is hidden or there is no usable camera, which hides the tower as long
    // as towerMinScale is above 0.
    float scale = 0;
    float x = towerHome_.x;
    const engine::Camera* camera = engine::Camera::main();
    if (page->activeInHierarchy() && camera && camera->pixelWidth > 0) {
        const engine::Canvas* canvas = beside->gameObject()->GetComponentInParent<engine::Canvas>();
        const engine::Vec2 ref = canvas ? canvas->layoutResolution() : engine::Vec2{1920, 1080};
        // Turns canvas units into screen pixels: a panel at 960 on a 1920 wide layout lies at
        // pixel 640 of a 1280 pixel wide camera.
        const float panelX = beside->rect().x * camera->pixelWidth / ref.x;
        const float right = camera->ScreenToWorldPoint({panelX, 0, 0}).x - towerGap;
        const float left = camera->ScreenToWorldPoint({0, 0, 0}).x + towerGap;
        const float reach = towerReachLeft + towerReachRight;
        // With left -8, right 0 and a reach of 5 to each side, there is room for 8 of 10, so the
        // scale is 0.8. A home at -2 is then pulled to -4, where the tower just fills the gap.
        scale = reach > 0 ? std::min(1.0f, (right - left) / reach) : 1;
        // Where it was put, unless the panel has come closer; never past the screen's edge.
        x = std::max(std::min(towerHome_.x, right - towerReachRight * scale),
                     left + towerReachLeft * scale);
    }
    const bool shown = scale >= towerMinScale;
    // This runs every frame, so the active state is touched only when it changes.
    if (tower->activeSelf() != shown) tower->SetActive(shown);
    if (!shown) return;
    t.SetPosition({x, towerHome_.y, towerHome_.z});
    t.SetLocalScale({scale, scale, 1});
}

void MainMenuUIManager::UpdateResourcesUI() {
    const PlayerResources* player = PlayerResources::Instance.Get();
    if (!player) return;
    SetText(goldText, std::to_string(player->Gold));
    SetText(gemText, std::to_string(player->Gem));
    SetText(energyText, std::to_string(player->Energy) + "/" +
                            std::to_string(TowerDefense::CommonFunction::Tuning().MAX_ENERGY));
}

std::string MainMenuUIManager::EnergyTimerText(float timeLeft) {
    // Negative time counts as zero. 125.7 seconds gives 2 minutes and 5 whole seconds, written as
    // 02m 05s.
    const float left = std::max(0.0f, timeLeft);
    const int minutes = static_cast<int>(std::floor(left / 60));
    const int seconds = static_cast<int>(std::floor(left - static_cast<float>(minutes) * 60));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02dm %02ds", minutes, seconds);
    return buffer;
}

void MainMenuUIManager::UpdateEnergyTimer(float timeLeft) {
    const PlayerResources* player = PlayerResources::Instance.Get();
    engine::GameObject* panel = energyTimerObject.Get();
    // At or above the maximum there is nothing to wait for, so the timer is hidden; the same goes
    // for missing player data.
    if (!player || player->Energy >= TowerDefense::CommonFunction::Tuning().MAX_ENERGY) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (panel) panel->SetActive(true);
    SetText(energyTimer, EnergyTimerText(timeLeft));
}

void MainMenuUIManager::TurnOffEnergyTimer() {
    if (engine::GameObject* panel = energyTimerObject.Get()) panel->SetActive(false);
}

void MainMenuUIManager::PlayButtonClick() {
    const GameData* data = GameData::Instance.Get();
    // Without game data the press is treated as a campaign one.
    const GameMode mode = data ? data->SelectedMode : GameMode::Campaign;
    PopupManager* popups = PopupManager::Instance.Get();
    if (mode == GameMode::Endless) {
        PlayerResources* player = PlayerResources::Instance.Get();
        if (!player) return;
        // The endless tab cannot be chosen while it is locked; a stale choice must not get in.
        if (!IsEndlessUnlocked()) {
            if (popups) popups->OpenEndLessPopup();
            return;
        }
        // Checked before the cost is taken, so energy cannot drop below zero here.
        if (player->Energy < TowerDefense::CommonFunction::Tuning().ENERGY_PER_ENDLESS) {
            if (popups) popups->OpenOutOfStuffPopup(ItemType::energy, true);
            return;
        }
        // The cost is paid and the counters redrawn before the load is started, so the menu shows
        // the new energy while the scene loads.
        player->Energy -= TowerDefense::CommonFunction::Tuning().ENERGY_PER_ENDLESS;
        UpdateResourcesUI();
        Analytics::Sink().DesignEvent(GAME_START_EVENT);
        player->EndlessSession += 1;
        ChangeToGameScene();
        return;
    }
    if (popups) popups->OpenPopupEnum(PopupType::SelectCampaign, true);
}

void MainMenuUIManager::ChangeToGameScene() {
    engine::World::Current().scenes().LoadSceneAsync(
        std::string(TowerDefense::STATIC_VALUE::GAMEPLAY_SCENE));
}

void MainMenuUIManager::OpenTab(MainMenuTab* tabNeedOpen) {
    // Everything is closed before one tab is opened, so two pages are never left open together. A
    // tab that is not in the list is not opened, and then all listed ones stay closed.
    for (const auto& ref : mainMenuTabs)
        if (MainMenuTab* tab = ref.Get()) tab->TabClose();
    for (const auto& ref : mainMenuTabs)
        if (MainMenuTab* tab = ref.Get(); tab && tab == tabNeedOpen) {
            tab->TabOpen();
            break;
        }
}

void MainMenuUIManager::OnEvent(TowerChangeSkinEvent /*e*/) {
    if (!skeletonAnimation) return;
    const PlayerResources* player = PlayerResources::Instance.Get();
    // Without player data the tower wears skin A. The pose is reset and the looping idle starts
    // over with each skin change.
    skeletonAnimation->SetSkin(player ? player->TowerSkin : std::string("A"));
    skeletonAnimation->SetToSetupPose();
    skeletonAnimation->SetAnimation(0, "idle4", true);
}

}  // namespace Quarlow::UI
