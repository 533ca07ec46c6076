/*
 * Opens and closes popups through PopupManager and checks what the player would notice: which
 * popups are shown, whether their common layer is active and how fast time runs. The fixture puts
 * hidden popups under one hidden layer and lists them in the manager, which the tests then drive
 * by type, by number, with data or through buttons. Pausing shows as a time scale of 0, and
 * resuming takes the scale from the speed held in GameData. Two small recording popups keep the
 * data they are handed, so that delivery can be checked too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/GameData.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "ui/BasePopup.h"
#include "ui/PopupButton.h"
#include "ui/PopupManager.h"

using engine::GameObject;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::GameSpeed;
using Quarlow::TowerDefense::LevelReward;
using Quarlow::UI::BasePopup;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupObjectData;
using Quarlow::UI::PopupType;

namespace {

// Records the item and whether the popup was already open when it arrived, which lets a test check
// the order of filling and showing. The optional keeps "not told yet" apart from a real item.
struct OutOfStuff : BasePopup, Quarlow::UI::IOutOfStuffPopup {
    std::optional<ItemType> told;
    bool shownWhenTold = false;
    void Initialization(ItemType missingItem) override {
        told = missingItem;
        shownWhenTold = IsOpen();
    }
};

struct Rewards : BasePopup, Quarlow::UI::IRewardPopup {
    std::vector<LevelReward> told;
    void Initialization(const std::vector<LevelReward>& levelRewards) override {
        // The list is copied because the reference may point to a temporary that is gone once the
        // opening call returns.
        told = levelRewards;
    }
};

struct PopupManagerTest : ::testing::Test {
    engine::World world;
    GameData* data = nullptr;
    PopupManager* manager = nullptr;
    GameObject* layer = nullptr;
    OutOfStuff* outOfStuff = nullptr;
    Rewards* rewards = nullptr;

    // The layer is created before the first Register call, which uses it as the parent. Types left
    // out here, such as RestartConfirm and Offline, serve as unknown ones in the tests.
    void SetUp() override {
        data = GameObject::Create("GameData")->AddComponent<GameData>();
        auto* root = GameObject::Create("Popups");
        manager = root->AddComponent<PopupManager>();
        layer = GameObject::Create("PopupLayer", root);
        layer->SetActive(false);
        manager->popupObject = layer;
        for (PopupType type : {PopupType::Lose, PopupType::Victory, PopupType::Setting,
                               PopupType::NewSkill, PopupType::EndlessMode})
            Register(type);
        outOfStuff = Register(PopupType::OutOfStuff)->AddComponent<OutOfStuff>();
        rewards = Register(PopupType::ItemGained)->AddComponent<Rewards>();
    }

    // Appends without looking for an existing entry, so registering a type twice gives a real
    // duplicate, later in the list than the first. A popup starts hidden, so only the manager's
    // action can make it show.
    GameObject* Register(PopupType type, bool canBeClosed = true) {
        auto* obj = GameObject::Create("Popup" + std::to_string(static_cast<int>(type)), layer);
        obj->SetActive(false);
        manager->popupList.push_back(PopupObjectData{type, obj, canBeClosed});
        return obj;
    }
    bool Shown(PopupType type) const { return manager->IsPopupShown(type); }
};

// The second argument of OpenPopupEnum decides: true closes the popups already open, so Setting
// gives way to Victory; false stacks, so NewSkill joins Victory. Time stays at 0 in both cases.
TEST_F(PopupManagerTest, ReplacingPausesAndStackingKeepsTheOthers) {
    manager->OpenPopupEnum(PopupType::Setting, true);
    manager->OpenPopupEnum(PopupType::Victory, true);
    EXPECT_FALSE(Shown(PopupType::Setting));
    EXPECT_TRUE(Shown(PopupType::Victory));
    EXPECT_TRUE(layer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);

    manager->OpenPopupEnum(PopupType::NewSkill, false);
    EXPECT_TRUE(Shown(PopupType::Victory));
    EXPECT_TRUE(Shown(PopupType::NewSkill));
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

TEST_F(PopupManagerTest, CloseAllResumesAtThePlayersSpeedAndSparesUnclosablePopups) {
    struct Case {
        GameSpeed speed;
        float scale;
    };
    GameObject* sticky = Register(PopupType::Shop, false);
    // The unclosable popup survives the first round, so the second round opens it while it is
    // already active. The rounds expect scales 2 and 1, which shows that closing follows the
    // current speed rather than a fixed 1.
    for (Case c : {Case{GameSpeed::x2, 2}, Case{GameSpeed::x1, 1}}) {
        data->CurrentGameSpeed = c.speed;
        manager->OpenPopupEnum(PopupType::Shop, true);
        manager->OpenPopupEnum(PopupType::Victory, false);
        manager->CloseAllPopup();
        EXPECT_EQ(engine::Time::timeScale(), c.scale);
        EXPECT_FALSE(layer->activeSelf());
        EXPECT_FALSE(Shown(PopupType::Victory));
        // activeSelf reads the object's own flag, which stays set even though the parent layer is
        // now off.
        EXPECT_TRUE(sticky->activeSelf());
    }
}

// No RestartConfirm entry exists, yet replacing still closes Victory. With nothing left to show,
// the layer goes off and time runs at 2, the player's speed. The stacking call with another
// unknown type leaves that scale as it is.
TEST_F(PopupManagerTest, UnknownTypeNeitherPausesNorShowsTheLayer) {
    manager->OpenPopupEnum(PopupType::Victory, true);
    data->CurrentGameSpeed = GameSpeed::x2;
    manager->OpenPopupEnum(PopupType::RestartConfirm, true);
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_FALSE(layer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 2);

    manager->OpenPopupEnum(PopupType::Offline, false);
    EXPECT_EQ(engine::Time::timeScale(), 2);
}

TEST_F(PopupManagerTest, OpenByNumberAlwaysReplacesAndPauses) {
    manager->OpenPopupEnum(PopupType::Victory, true);
    manager->OpenPopupInt(2);
    EXPECT_TRUE(Shown(PopupType::Setting));
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_EQ(engine::Time::timeScale(), 0);

    // This differs from OpenPopupEnum, where an unknown type leaves the layer hidden and time
    // running. Here it takes CloseAllPopup to bring the scale back from 0 to 1.
    manager->OpenPopupInt(12);  // no popup has this number: an empty, paused layer
    EXPECT_FALSE(Shown(PopupType::Setting));
    EXPECT_TRUE(layer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);
    manager->CloseAllPopup();
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PopupManagerTest, OnlyTheFirstEntryOfATypeIsShown) {
    GameObject* second = Register(PopupType::Victory);
    manager->OpenPopupEnum(PopupType::Victory, true);
    EXPECT_TRUE(Shown(PopupType::Victory));
    EXPECT_FALSE(second->activeSelf());
    // Opening by number must pass over the duplicate as well.
    manager->OpenPopupInt(1);
    EXPECT_FALSE(second->activeSelf());
}

// The notice sits under the layer, but IsPopupShown reports it while the layer is inactive, so
// that answer does not depend on the layer. Victory had paused the game; opening the notice closes
// it and brings the scale from 0 back to 1.
TEST_F(PopupManagerTest, EndlessNoticeRunsWithTheClockAndWithoutTheLayer) {
    data->CurrentGameSpeed = GameSpeed::x1;
    manager->OpenPopupEnum(PopupType::Victory, true);
    manager->OpenEndLessPopup();
    EXPECT_TRUE(Shown(PopupType::EndlessMode));
    EXPECT_FALSE(Shown(PopupType::Victory));
    EXPECT_FALSE(layer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(PopupManagerTest, OutOfStuffOverVictoryClosesOnItsOwnAndLeavesThePause) {
    manager->OpenPopupEnum(PopupType::Victory, true);
    manager->OpenOutOfStuffPopup(ItemType::energy, false);
    // Fatal on purpose: reading an empty optional on the next line would be undefined behaviour.
    ASSERT_TRUE(outOfStuff->told.has_value());
    EXPECT_EQ(*outOfStuff->told, ItemType::energy);
    EXPECT_FALSE(outOfStuff->shownWhenTold);  // data first, then shown
    EXPECT_TRUE(Shown(PopupType::OutOfStuff));
    EXPECT_TRUE(Shown(PopupType::Victory));

    // Closing the popup itself, not through the manager, touches neither the layer nor the time
    // scale, since Victory beneath still needs both.
    outOfStuff->Close();
    EXPECT_FALSE(Shown(PopupType::OutOfStuff));
    EXPECT_TRUE(Shown(PopupType::Victory));
    EXPECT_TRUE(layer->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0);

    // With true the same call replaces, so Victory closes this time.
    manager->OpenOutOfStuffPopup(ItemType::gold, true);
    EXPECT_EQ(*outOfStuff->told, ItemType::gold);
    EXPECT_FALSE(Shown(PopupType::Victory));
}

TEST_F(PopupManagerTest, RewardPopupGetsTheListAndReplacesTheOthers) {
    manager->OpenPopupEnum(PopupType::Setting, true);
    manager->OpenRewardPopup({LevelReward(ItemType::gem, 30)});
    // The size check is fatal because the next lines index the first element.
    ASSERT_EQ(rewards->told.size(), 1u);
    EXPECT_EQ(rewards->told[0].RewardType, ItemType::gem);
    EXPECT_EQ(rewards->told[0].RewardAmount, 30);
    EXPECT_TRUE(Shown(PopupType::ItemGained));
    EXPECT_FALSE(Shown(PopupType::Setting));
    EXPECT_EQ(engine::Time::timeScale(), 0);
}

// The newcomer is already marked destroyed when AddComponent returns, with no frame in between,
// and Instance still points to the first manager.
TEST_F(PopupManagerTest, ASecondManagerRemovesItself) {
    auto* other = GameObject::Create("MorePopups")->AddComponent<PopupManager>();
    EXPECT_TRUE(other->IsDestroyed());
    EXPECT_EQ(PopupManager::Instance.Get(), manager);
}

TEST_F(PopupManagerTest, PopupButtonsOpenByNumberAndCloseAll) {
    auto* open = GameObject::Create("SettingButton");
    open->AddComponent<engine::Button>();
    open->AddComponent<Quarlow::UI::PopupButton>()->popupNumber = 2;
    auto* close = GameObject::Create("CloseButton");
    close->AddComponent<engine::Button>();
    // popupNumber keeps its default here, and with that default a press closes the open popups
    // instead of opening one.
    close->AddComponent<Quarlow::UI::PopupButton>();

    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    EXPECT_TRUE(Shown(PopupType::Setting));
    EXPECT_EQ(engine::Time::timeScale(), 0);
    ASSERT_TRUE(engine::UiQuery::PressButton("CloseButton"));
    EXPECT_FALSE(Shown(PopupType::Setting));
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
