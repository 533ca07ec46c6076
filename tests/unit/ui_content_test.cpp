/*
 * Loads the project's real UI templates into a content database and checks that the HUD built from
 * them works as wired. Each test starts with the fixture registering the component types, loading
 * the files from memory and making the database current. The test then instantiates the HUD, runs
 * one frame and looks at the managers through their static instances. From there it presses
 * buttons by object name, so a renamed object or a broken reference in a template fails here.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/GameData.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/ui/Widgets.h"
#include "ui/CharacterHealthBar.h"
#include "ui/GameContent.h"
#include "ui/HealthBarManager.h"
#include "ui/IngameGoldUI.h"
#include "ui/PlayerHealthBarManager.h"
#include "ui/PopupButton.h"
#include "ui/PopupManager.h"
#include "ui/TextDamageManager.h"
#include "ui/UiContent.h"

using engine::content::ContentDatabase;
using namespace Quarlow::UI;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameSpeed;

namespace {

// Each key is the path relative to the data directory, written with forward slashes on any
// platform, and each value is the whole file text. Files with another extension are skipped.
std::map<std::string, std::string> UiTemplates() {
    std::map<std::string, std::string> files;
    const std::filesystem::path data = BRINDLE_DATA_DIR;
    for (const auto& e : std::filesystem::recursive_directory_iterator(data / "templates/ui")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::stringstream text;
        text << in.rdbuf();
        files[std::filesystem::relative(e.path(), data).generic_string()] = text.str();
    }
    // The out-of-stuff popups offer the shop's catalogue.
    std::ifstream shop(data / "assets/shop.json");
    std::stringstream text;
    text << shop.rdbuf();
    files["assets/shop.json"] = text.str();
    return files;
}

struct UiContentTest : ::testing::Test {
    ContentDatabase db;
    // Component types are registered before the load, since the templates name them. The problems
    // are joined before the assertion so that a failed load prints them all at once.
    void SetUp() override {
        RegisterGameContent();
        bool ok = db.LoadFromMemory(UiTemplates());
        std::string problems;
        for (const auto& p : db.problems()) problems += p.ToString() + "\n";
        ASSERT_TRUE(ok) << problems;
        ContentDatabase::SetCurrent(&db);
    }
    // The current database is a plain pointer to a fixture member, so it is cleared before that
    // member is destroyed.
    void TearDown() override { ContentDatabase::SetCurrent(nullptr); }
};

TEST_F(UiContentTest, TheHudWiresItsManagersPoolsAndPopups) {
    engine::World world;
    engine::GameObject* hud = db.Instantiate("ui/hud");
    ASSERT_NE(hud, nullptr);
    // The instances and pools below are read only after this frame has run.
    world.Frame(0.02f);

    ASSERT_TRUE(HealthBarManager::Instance);
    ASSERT_TRUE(PlayerHealthBarManager::Instance);
    ASSERT_TRUE(TextDamageManager::Instance);
    ASSERT_TRUE(IngameGoldUI::Instance);
    ASSERT_TRUE(PopupManager::Instance);
    EXPECT_EQ(HealthBarManager::Instance->healthBarPool.size(), 10u);
    EXPECT_EQ(PlayerHealthBarManager::Instance->healthBarPool.size(), 10u);
    EXPECT_EQ(TextDamageManager::Instance->textDamagePool.size(), 10u);
    EXPECT_EQ(IngameGoldUI::Instance->floatingGoldPool.size(), 20u);
    CharacterHealthBar* bar = HealthBarManager::Instance->healthBarPool[0].Get();
    ASSERT_TRUE(bar->healthBarObject);
    EXPECT_EQ(bar->healthBarObject->name(), "Bar");
    EXPECT_EQ(bar->gameObject()->parent(), HealthBarManager::Instance->gameObject());

    PopupManager* popups = PopupManager::Instance.Get();
    EXPECT_EQ(popups->popupList.size(), 9u);
    for (const auto& entry : popups->popupList) EXPECT_TRUE(entry.PopupObject);
    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    EXPECT_TRUE(popups->IsPopupShown(PopupType::Setting));
    EXPECT_TRUE(popups->popupObject->activeSelf());
    // An open settings popup stops game time, and closing it must bring the scale back to 1.
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(engine::UiQuery::PressButton("CloseSettingButton"));
    EXPECT_FALSE(popups->IsPopupShown(PopupType::Setting));
    EXPECT_FALSE(engine::UiQuery::PressButton("CloseSettingButton"));  // hidden with its popup
    EXPECT_EQ(engine::Time::timeScale(), 1);

    // The HUD was created first, so the speed button has to find game data that appeared later.
    auto* data = engine::GameObject::Create("GameData")->AddComponent<GameData>();
    ASSERT_TRUE(engine::UiQuery::PressButton("SpeedButton"));
    EXPECT_EQ(data->CurrentGameSpeed, GameSpeed::x2);
    EXPECT_EQ(hud->transform().Find("SpeedText")->gameObject()->GetComponent<engine::Text>()->text,
              "2x");
}

}  // namespace
