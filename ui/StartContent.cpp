/*
 * Connects the start scene to the content loader. The Describe overloads list which members
 * content can fill, RegisterStartContent enters the types under their content names, and
 * StartScene::Register adds the scene itself and installs the opener of the update offer.
 * StartScene::Register does not register the component types, so RegisterStartContent has to be
 * called separately.
 */
#include "ui/StartContent.h"

#include <string>

#include "engine/SceneManager.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/Schema.h"
#include "startup/AnalyticsStartup.h"
#include "startup/GameServicesManager.h"
#include "startup/SaveLoadStartup.h"
#include "startup/StartSceneManager.h"
#include "startup/UpdateOffer.h"
#include "startup/VersionChecker.h"
#include "ui/ContentScene.h"
#include "ui/NewVersionPopup.h"
#include "ui/PopupManager.h"

using engine::content::Schema;

// The overloads for the startup types stand at global scope and the popup's in Quarlow::UI,
// because argument-dependent lookup on Schema<T> searches the namespace of T.
void Describe(Schema<StartSceneManager>& s) {
    s.Field("analyticsManager", &StartSceneManager::analyticsManager);
    s.Field("googlePlayManager", &StartSceneManager::googlePlayManager);
    s.Field("gameData", &StartSceneManager::gameData);
}

void Describe(Schema<VersionChecker>& s) {
    s.Field("gameVersion", &VersionChecker::gameVersion);
}

void Describe(Schema<GameServicesManager>&) {}
void Describe(Schema<SaveLoadStartup>&) {}
void Describe(Schema<AnalyticsStartup>&) {}

namespace Quarlow::UI {

// Defined in ui/UiContent.cpp; declared here for the schema that inherits from it.
void Describe(Schema<BasePopup>& s);

void Describe(Schema<NewVersionPopup>& s) {
    s.Inherit<BasePopup>();
    s.Field("versionText", &NewVersionPopup::versionText);
    s.Field("updateButton", &NewVersionPopup::updateButton);
}

namespace {

// The offer opens over the current scene's popups, when that scene has it.
bool OpenUpdateOffer() {
    PopupManager* popups = PopupManager::Instance.Get();
    if (!popups) return false;
    bool listed = false;
    // An entry counts only while its popup object exists, so false tells the caller that this
    // scene has nothing to open.
    for (const auto& entry : popups->popupList)
        if (entry.Popup == PopupType::NewVersion && entry.PopupObject) listed = true;
    if (!listed) return false;
    popups->OpenPopupEnum(PopupType::NewVersion, true);
    return true;
}

}  // namespace

void RegisterStartContent() {
    using engine::content::ComponentRegistry;
    ComponentRegistry::Register<StartSceneManager>("StartSceneManager");
    ComponentRegistry::Register<VersionChecker>("VersionChecker");
    ComponentRegistry::Register<GameServicesManager>("GameServicesManager");
    ComponentRegistry::Register<SaveLoadStartup>("SaveLoadStartup");
    ComponentRegistry::Register<AnalyticsStartup>("AnalyticsStartup");
    ComponentRegistry::Register<NewVersionPopup>("NewVersionPopup");
}

void StartScene::Register(engine::SceneManager& scenes,
                          const engine::content::ContentDatabase* db) {
    // UpdateOffer calls through this hook, which keeps the startup code free of any dependency on
    // the popups.
    UpdateOffer::Open = OpenUpdateOffer;
    RegisterContentScene(scenes, std::string(NAME), db);
}

}  // namespace Quarlow::UI
