// The heroes page of the shipped menu: the hero list downloaded from the content shipped with the
// game, the info panel, and the tower skin on the menu's tower and the next battle's tower.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "battle/HeroData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/Events.h"
#include "core/PlayerResources.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "scenario/GameplayFixture.h"
#include "services/AssetDownloadService.h"
#include "services/BuildSettings.h"
#include "startup/VersionChecker.h"
#include "support/MenuPath.h"
#include "ui/MainMenuUIManager.h"
#include "ui/SelectHeroPopup.h"

namespace {

using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::HeroData;
using Quarlow::TowerDefense::Tower;
using namespace Quarlow::UI;

// Opens the shipped main menu, goes to its heroes page and checks what the downloaded hero list
// puts on screen, in the log and in the download cache. Each test calls EnterMenu before
// OpenHeroes, because the tab and the panel are looked up by path in the running world. Opening
// the tab sets off the size query, the download and the load, so a test that wants another server
// sets its address before that. The lookups give null for a missing object, which Buttons turns
// into an empty list and SkillRows into -1.
class SelectHeroTest : public GameplayFixture {
protected:
    // The base SetUp comes first because session() is used right after it. MakeGameWideState
    // answers with a text, and an empty one means success. A failed ASSERT here keeps the test
    // body from running.
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
    }
    // Returns void because ASSERT needs that. A failed ASSERT ends this helper only; the calling
    // test goes on with the failure recorded.
    void EnterMenu() {
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
        ASSERT_NE(MainMenuUIManager::Instance.Get(), nullptr);
    }
    void OpenHeroes() {
        engine::GameObject* tab = Find("TabBar/HeroesTab");
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(tab->GetComponent<engine::Button>()->Press());
        // The size query, the download and the load each answer on a later frame.
        RunFrames(8);
        ASSERT_NE(Popup(), nullptr);
    }
    SelectHeroPopup* Popup() const { return world().FindObjectOfType<SelectHeroPopup>(); }
    engine::GameObject* Find(const std::string& path) const {
        return menu_path::Find(world(), path);
    }
    std::string TextOf(const std::string& path) const { return menu_path::TextOf(world(), path); }
    // The hero buttons in the order shown.
    std::vector<SelectHeroButton*> Buttons() const {
        std::vector<SelectHeroButton*> out;
        engine::GameObject* list = Find("Pages/Heroes/Panel/Heroes");
        // A missing list ends the loop at once, and children without a SelectHeroButton are passed
        // over, so the result holds hero buttons only.
        for (int i = 0; list && i < list->transform().childCount(); ++i)
            if (auto* b =
                    list->transform().GetChild(i)->gameObject()->GetComponent<SelectHeroButton>())
                out.push_back(b);
        return out;
    }
    int SkillRows() const {
        engine::GameObject* rows = Find("Pages/Heroes/Panel/Info/Skills");
        // -1 tells a missing container from one that is there with no rows, which gives 0.
        return rows ? rows->transform().childCount() : -1;
    }
};

TEST_F(SelectHeroTest, TheDownloadedListIsSortedByIdAndTheFirstHeroIsShown) {
    EnterMenu();
    OpenHeroes();
    EXPECT_TRUE(log_.Contains("DOWNLOAD SIZE: ")) << "the size query answered";
    // The shipped list names the heroes 3, 1, 2.
    const auto buttons = Buttons();
    // An ASSERT, because the lines below index up to buttons[2].
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[0]->data->HeroId, 1);
    EXPECT_EQ(buttons[1]->data->HeroId, 2);
    EXPECT_EQ(buttons[2]->data->HeroId, 3);
    EXPECT_EQ(TextOf("Pages/Heroes/Panel/Info/Name"), buttons[0]->data->HeroName);
    // Compares pointers: the panel must show the very data object the first button holds, not one
    // that looks like it.
    EXPECT_EQ(Popup()->heroInfo->currentHero, buttons[0]->data);
}

TEST_F(SelectHeroTest, TappingAHeroShowsItsOwnStatsAndSkillsOnce) {
    EnterMenu();
    OpenHeroes();
    const auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // Every hero has looks, a bullet and a skill of its own.
    for (std::size_t i = 1; i < buttons.size(); ++i) {
        // The second and third heroes are each compared with the first, not with one another.
        EXPECT_NE(buttons[i]->data->HeroIcon, buttons[0]->data->HeroIcon);
        EXPECT_NE(buttons[i]->data->bulletObject.id, buttons[0]->data->bulletObject.id);
        EXPECT_NE(buttons[i]->data->HeroSkills, buttons[0]->data->HeroSkills);
        EXPECT_NE(buttons[i]->data->HeroStats.Attack, buttons[0]->data->HeroStats.Attack);
    }
    const HeroData* mage = buttons[1]->data;
    // Pressed twice so that rows added on top of the old ones would show: a hero with 2 skills
    // would then have 4 rows instead of 2.
    ASSERT_TRUE(buttons[1]->button->Press());
    ASSERT_TRUE(buttons[1]->button->Press());
    RunFrames(1);
    EXPECT_EQ(Popup()->heroInfo->currentHero, mage);
    EXPECT_EQ(TextOf("Pages/Heroes/Panel/Info/Name"), mage->HeroName);
    EXPECT_EQ(TextOf("Pages/Heroes/Panel/Info/Desc"), mage->HeroDesc);
    EXPECT_EQ(Find("Pages/Heroes/Panel/Info/Icon")->GetComponent<engine::Image>()->sprite,
              mage->HeroIcon);
    // Has to stop the test on a mismatch, since the first row is read next.
    ASSERT_EQ(SkillRows(), static_cast<int>(mage->HeroSkills.size()));
    auto* row = Find("Pages/Heroes/Panel/Info/Skills")
                    ->transform()
                    .GetChild(0)
                    ->gameObject()
                    ->GetComponent<SelectHeroSkill>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->skillNameText->text, mage->HeroSkills[0]->SkillName);
    EXPECT_EQ(row->skillIcon->sprite, mage->HeroSkills[0]->SkillIcon);
}

TEST_F(SelectHeroTest, ASecondVisitNeedsNoDownloadAndStillListsTheHeroes) {
    EnterMenu();
    OpenHeroes();
    ASSERT_EQ(Buttons().size(), 3u);
    // Opening the menu again makes the page start over, so the three buttons below belong to the
    // second visit.
    EnterMenu();
    OpenHeroes();
    // The 0 right after the prefix keeps a whole size such as 34 from matching.
    EXPECT_TRUE(log_.Contains("DOWNLOAD SIZE: 0"));
    EXPECT_EQ(Buttons().size(), 3u);
}

TEST_F(SelectHeroTest, ABadDigestLeavesThePopupEmptyAndSaysSo) {
    // A server whose manifest lists a digest the file does not have.
    const std::filesystem::path dir = saveDir_ / "bad_server";
    // Creates both levels, as an ofstream does not make missing directories. Each temporary stream
    // below closes its file at the end of its statement, before the menu reads it.
    std::filesystem::create_directories(dir / "groups");
    std::ofstream(dir / "groups/h.json") << R"({"Heros": ["battle/hero_archer"]})";
    std::ofstream(dir / "manifest.json")
        << R"({"groups": [{"label": "herodatalist", "file": "groups/h.json", "size": 34, "sha256": ")"
        << std::string(64, '0') << R"("}]})";
    // Must be set before the heroes tab is pressed, because the press starts the size query and
    // the download.
    world().System<AssetDownloadService>().SetServerAddress("file://" + dir.string() + "/");
    EnterMenu();
    OpenHeroes();
    EXPECT_TRUE(log_.Contains("DownloadComplete failed to load."));
    EXPECT_TRUE(Buttons().empty());
}

// Size and digest are worked out from the same string that is written, so the download succeeds
// and the failure has to come from loading the heroes. The two log checks tell these steps apart.
TEST_F(SelectHeroTest, AListNamingAHeroThatIsNotInstalledIsAFailedLoad) {
    const std::string list = R"({"Heros": ["battle/hero_archer", "battle/hero_nobody"]})";
    const std::filesystem::path dir = saveDir_ / "odd_server";
    std::filesystem::create_directories(dir);
    // Binary mode keeps the bytes on disk equal to the string whose length and digest go into the
    // manifest.
    std::ofstream(dir / "h.json", std::ios::binary) << list;
    std::ofstream(dir / "manifest.json")
        << R"({"groups": [{"label": "herodatalist", "file": "h.json", "size": )" << list.size()
        << R"(, "sha256": ")" << AssetDownloadService::Sha256Hex(list) << R"("}]})";
    world().System<AssetDownloadService>().SetServerAddress("file://" + dir.string() + "/");
    EnterMenu();
    OpenHeroes();
    EXPECT_FALSE(log_.Contains("DownloadComplete failed to load."));
    EXPECT_TRUE(log_.Contains("Handle_Completed failed to load."));
    // The list is all or nothing: one unknown hero leaves the page without buttons for the others
    // too.
    EXPECT_TRUE(Buttons().empty());
}

TEST_F(SelectHeroTest, TheVersionCheckAtStartEmptiesTheDownloadCache) {
    EnterMenu();
    OpenHeroes();
    auto& service = world().System<AssetDownloadService>();
    // Without this the last check could pass simply because no cache had ever been made.
    ASSERT_TRUE(std::filesystem::exists(service.cacheDirectory()));
    // A copy, so that the changes below reach the game only through the scoped override.
    BuildSettings settings = *BuildSettings::Current();
    // Nothing listens on port 9 of this machine; the check fails, the cache is emptied anyway.
    settings.WEB_HOMEPAGE_ADDRESS = "http://127.0.0.1:9/";
    settings.VersionRequestTimeoutSeconds = 0.3;
    // Has to stay alive while the frames below run; the settings in force before return when it
    // goes out of scope.
    BuildSettings::ScopedOverride use(settings);
    engine::GameObject::Create("VersionChecker")->AddComponent<VersionChecker>();
    RunFrames(2);
    EXPECT_FALSE(std::filesystem::exists(service.cacheDirectory()));
}

TEST_F(SelectHeroTest, TheStoneSkinReachesTheMenuTowerAtOnceAndTheNextBattlesTower) {
    PlayerResources::Instance->Energy = 10;
    EnterMenu();
    auto* menuTower = MainMenuUIManager::Instance->skeletonAnimation;
    ASSERT_NE(menuTower, nullptr);
    // The starting skin is checked first so that "B" below proves a change.
    EXPECT_EQ(menuTower->skin, "A");
    PlayerResources::Instance->TowerSkin = "B";
    // No frame runs between the event and the next check, so the tower must change its skin while
    // the event is being handled.
    TowerChangeSkinEvent::Trigger();
    EXPECT_EQ(menuTower->skin, "B");

    OpenHeroes();
    ASSERT_TRUE(Find("Pages/Heroes/Panel/PlayButton")->GetComponent<engine::Button>()->Press());
    RunFrames(3);
    ASSERT_EQ(world().scenes().activeSceneName(), "Gameplay");
    Tower* tower = world().FindObjectOfType<Tower>();
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(tower->skeleton, nullptr);
    // The event was sent before this scene was loaded, so the new tower has to take "B" from the
    // stored TowerSkin.
    EXPECT_EQ(tower->skeleton->skin, "B");
    // The popup only browses: the hero that fights is the battle scene's own.
    ASSERT_NE(tower->towerData, nullptr);
    EXPECT_EQ(tower->towerData->HeroName, "Archer");
}

}  // namespace
