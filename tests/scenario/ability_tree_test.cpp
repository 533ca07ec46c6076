// The ability tree on the shipped content: the "Upgrades" page of the main menu (locks, sub-level
// markers, detail text, purchases and their save), the manager that hands the bought stats to the
// next battle's tower, and the custom entries (the free choice at the start of a battle, the stone
// tower).

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "battle/HeroData.h"
#include "battle/Tower.h"
#include "core/AbilityTreeRules.h"
#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/Figure.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/ui/Widgets.h"
#include "progress/SaveGameManager.h"
#include "scenario/GameplayFixture.h"
#include "skills/AbilityTreeCustom.h"
#include "skills/AbilityTreeManager.h"
#include "skills/TowerManager.h"
#include "support/MenuPath.h"
#include "ui/AbilityTreeObjectUI.h"
#include "ui/AbilityTreePopup.h"
#include "ui/MainMenuUIManager.h"
#include "ui/PopupManager.h"

namespace {

using gameplay_fixture::EventLog;
using gameplay_fixture::GameplayFixture;
using Quarlow::TowerDefense::AbilityTreeData;
using Quarlow::TowerDefense::AbilityTreeManager;
using Quarlow::TowerDefense::AbilityTreeUpgraded;
using Quarlow::TowerDefense::GameData;
using Quarlow::TowerDefense::Tower;
using Quarlow::TowerDefense::TowerManager;
using namespace Quarlow::UI;
namespace Rules = Quarlow::TowerDefense::AbilityTreeRules;

// Ids of the shipped tree this suite leans on.
constexpr int SHARP_ARROWS = 1;  // attack, five sub-levels, free
constexpr int THICK_WALLS = 2;   // health, five sub-levels, free
constexpr int QUICK_DRAW = 4;    // needs Sharp Arrows complete
constexpr int BATTLE_PLAN = 7;   // the free choice at the start of a battle
constexpr int STONE_TOWER = 10;  // needs Thick Walls complete

class AbilityTreeTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        ASSERT_TRUE(session().LoadContent(std::string(BRINDLE_DATA_DIR)));
        ASSERT_EQ(session().MakeGameWideState(), "");
    }

    // The save loads (a new player) and makes the manager; `setUp` then shapes the player before
    // the manager's first frame.
    void OpenSavesAndMenu(const std::function<void(PlayerResources&)>& setUp = {}) {
        ASSERT_EQ(session().OpenSaves(), "");
        ASSERT_NE(AbilityTreeManager::Instance.Get(), nullptr);
        if (setUp) setUp(Player());
        ASSERT_EQ(session().OpenMainMenu(), "");
        RunFrames(1);
        ASSERT_NE(MainMenuUIManager::Instance.Get(), nullptr);
    }
    void OpenUpgrades() {
        ASSERT_TRUE(Press("TabBar/UpgradesTab"));
        RunFrames(1);
        ASSERT_NE(Page(), nullptr);
        ASSERT_TRUE(Page()->isInit);
    }

    static PlayerResources& Player() { return *PlayerResources::Instance; }
    static AbilityTreeManager& Manager() { return *AbilityTreeManager::Instance; }
    static PopupManager& Popups() { return *PopupManager::Instance; }
    static const AbilityTreeData& Data(int id) {
        const AbilityTreeData* d = GameData::Instance->AbilityTreeList->Find(id);
        EXPECT_NE(d, nullptr) << "no entry " << id;
        return *d;
    }
    AbilityTreePopup* Page() const { return world().FindObjectOfType<AbilityTreePopup>(true); }
    AbilityTreeObjectUI* Entry(int id) const { return Page()->EntryOf(id); }
    const AbilityTreeUpgraded* Record(int id) const { return Rules::FindRecord(Player(), id); }

    engine::GameObject* Find(const std::string& path) const {
        return menu_path::Find(world(), path);
    }
    bool Press(const std::string& path) const { return menu_path::Press(world(), path); }
    std::string TextOf(const std::string& path) const { return menu_path::TextOf(world(), path); }
    // Taps the entry, then the detail area's buy button, as a player does.
    void TapAndBuy(int id) {
        engine::Button* button = Entry(id)->buttonObject.Get();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->Press());
        ASSERT_TRUE(Press("Pages/Upgrades/Panel/Detail/Buy"));
    }
    int ReachedMarkers(int id) const {
        int reached = 0;
        for (const auto& m : Entry(id)->subLevelObject)
            if (m.Get() && m->sprite == Data(id).AbilitySubActive) ++reached;
        return reached;
    }
    static void Own(int id, int subLevel, bool complete) {
        Player().AbilityUpgraded.push_back({id, complete, subLevel});
    }
    Tower* BattleTower() const {
        TowerManager* towers = TowerManager::Instance.Get();
        return towers ? towers->CurrentTower() : nullptr;
    }
    // Starts a campaign battle and runs it to just past the tower's upgrade.
    void StartBattleAndWaitForUpgrades() {
        ASSERT_EQ(session().StartMatch({}), "");
        matchStart_ = session().matchStart();
        ASSERT_NE(BattleTower(), nullptr);
        skipWaveClear = true;
        RunFor(AbilityTreeManager::TOWER_STATS_DELAY + 0.1f);
    }
};

TEST_F(AbilityTreeTest, BuyingAStatEntrySubLevelBySubLevelReachesTheNextBattlesTower) {
    OpenSavesAndMenu([](PlayerResources& p) { p.Gold = 1000; });
    OpenUpgrades();
    const AbilityTreeData& arrows = Data(SHARP_ARROWS);
    ASSERT_GE(arrows.SubLevels(), 3);

    ASSERT_TRUE(Entry(SHARP_ARROWS)->buttonObject->Press());
    EXPECT_EQ(TextOf("Pages/Upgrades/Panel/Detail/Text"),
              arrows.AbilityDesc + " <color=#FA6F34>" +
                  AbilityTreePopup::AmountText(arrows.ModifyAmountAndPrice[0].Amount) + "</color>");
    EXPECT_EQ(TextOf("Pages/Upgrades/Panel/Detail/Buy/Price"),
              std::to_string(arrows.ModifyAmountAndPrice[0].Price));
    EXPECT_TRUE(Entry(SHARP_ARROWS)->IsClicked());

    int gold = 1000;
    // The first purchase charges the entry's cost, the later ones their sub-level's price.
    const int charges[] = {arrows.AbilityCost, arrows.ModifyAmountAndPrice[1].Price,
                           arrows.ModifyAmountAndPrice[2].Price};
    for (int level = 1; level <= 3; ++level) {
        TapAndBuy(SHARP_ARROWS);
        gold -= charges[level - 1];
        SCOPED_TRACE("sub-level " + std::to_string(level));
        EXPECT_EQ(Player().Gold, gold);
        ASSERT_NE(Record(SHARP_ARROWS), nullptr);
        EXPECT_EQ(Record(SHARP_ARROWS)->AbilitySubLevel, level);
        EXPECT_FALSE(Record(SHARP_ARROWS)->IsBought);
        EXPECT_EQ(ReachedMarkers(SHARP_ARROWS), level);
        // The value set is the sub-level's own, not a sum of them.
        EXPECT_EQ(Manager().UpgradeStats.Attack,
                  static_cast<int>(arrows.ModifyAmountAndPrice[level - 1].Amount));
        EXPECT_EQ(TextOf("TopBar/Gold/Text"), std::to_string(gold));
        EXPECT_EQ(TextOf("Pages/Upgrades/Panel/Detail/Buy/Price"),
                  std::to_string(arrows.ModifyAmountAndPrice[level].Price));
        // Gold and entry are in the saved record at once.
        ASSERT_TRUE(session().saves()->gameData.has_value());
        EXPECT_EQ(session().saves()->gameData->Gold, gold);
        EXPECT_EQ(session().saves()->gameData->AbilityUpgraded, Player().AbilityUpgraded);
    }
    // Nothing else adds to the block: one bullet more per volley would be a free upgrade.
    EXPECT_EQ(Manager().UpgradeStats.BulletAmount, 0);
    EXPECT_EQ(Manager().UpgradeStats.MaxHealth, 0);

    ASSERT_EQ(session().StartMatch({}), "");
    matchStart_ = session().matchStart();
    ASSERT_NE(BattleTower(), nullptr);
    ASSERT_NE(BattleTower()->towerData, nullptr);
    RunFrames(1);
    const int attackBefore = BattleTower()->TowerStats().Attack;
    EXPECT_EQ(attackBefore, BattleTower()->towerData->HeroStats.Attack);
    const int bulletsBefore = BattleTower()->TowerStats().BulletAmount;
    skipWaveClear = true;
    RunFor(AbilityTreeManager::TOWER_STATS_DELAY - 0.1f);
    EXPECT_EQ(BattleTower()->TowerStats().Attack, attackBefore) << "too early";
    RunFor(0.2f);
    EXPECT_EQ(BattleTower()->TowerStats().Attack,
              attackBefore + static_cast<int>(arrows.ModifyAmountAndPrice[2].Amount));
    EXPECT_EQ(BattleTower()->TowerStats().BulletAmount, bulletsBefore);
}

TEST_F(AbilityTreeTest, AfterARestartTheBoughtEntriesGiveTheSameUpgrade) {
    OpenSavesAndMenu([](PlayerResources& p) { p.Gold = 5000; });
    OpenUpgrades();
    for (int i = 0; i < 2; ++i) TapAndBuy(SHARP_ARROWS);
    for (int i = 0; i < 4; ++i) TapAndBuy(THICK_WALLS);
    const Quarlow::TowerDefense::Stats bought = Manager().UpgradeStats;
    ASSERT_GT(bought.Attack, 0);
    ASSERT_GT(bought.MaxHealth, 0);

    // A new run: the manager goes with the old one and the next folds the records in again.
    engine::Destroy(Manager().gameObject());
    RunFrames(1);
    ASSERT_EQ(AbilityTreeManager::Instance.Get(), nullptr);
    session().MakeAbilityTree();
    RunFrames(1);
    EXPECT_EQ(Manager().UpgradeStats.Attack, bought.Attack);
    EXPECT_EQ(Manager().UpgradeStats.MaxHealth, bought.MaxHealth);
    EXPECT_EQ(Manager().UpgradeStats.BulletAmount, 0);

    StartBattleAndWaitForUpgrades();
    const auto* hero = BattleTower()->towerData;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(BattleTower()->TowerStats().MaxHealth, hero->HeroStats.MaxHealth + bought.MaxHealth);
    EXPECT_EQ(BattleTower()->TowerStats().Health, BattleTower()->TowerStats().MaxHealth);
}

// A battle restarted within its first second: the new tower gets the upgrade once, a second after
// its own start, not also when the first battle's second runs out.
TEST_F(AbilityTreeTest, ABattleRestartedEarlyGetsItsUpgradeOnce) {
    OpenSavesAndMenu([](PlayerResources&) { Own(SHARP_ARROWS, 2, false); });
    const int bonus = static_cast<int>(Data(SHARP_ARROWS).ModifyAmountAndPrice[1].Amount);
    ASSERT_EQ(Manager().UpgradeStats.Attack, bonus);
    skipWaveClear = true;
    ASSERT_EQ(session().StartMatch({}), "");
    RunFor(0.6f);
    ASSERT_EQ(session().StartMatch({}), "");
    matchStart_ = session().matchStart();
    RunFrames(1);
    ASSERT_NE(BattleTower(), nullptr);
    const int base = BattleTower()->towerData->HeroStats.Attack;
    RunFor(0.6f);
    EXPECT_EQ(BattleTower()->TowerStats().Attack, base);
    RunFor(0.6f);
    EXPECT_EQ(BattleTower()->TowerStats().Attack, base + bonus);
    RunFor(2);
    EXPECT_EQ(BattleTower()->TowerStats().Attack, base + bonus);
}

TEST_F(AbilityTreeTest, ARequirementBlocksUntilItsEntryIsComplete) {
    OpenSavesAndMenu([](PlayerResources& p) { p.Gold = 100000; });
    OpenUpgrades();
    ASSERT_EQ(Data(QUICK_DRAW).AbilityLockId, std::vector<int>{SHARP_ARROWS});
    EXPECT_TRUE(Entry(QUICK_DRAW)->isLocked);
    EXPECT_TRUE(Entry(QUICK_DRAW)->lockObject->activeSelf());
    EXPECT_FALSE(Entry(SHARP_ARROWS)->isLocked);

    TapAndBuy(QUICK_DRAW);
    EXPECT_EQ(Record(QUICK_DRAW), nullptr);
    EXPECT_EQ(Player().Gold, 100000);
    EXPECT_TRUE(log_.Contains("Ability is locked: " + std::to_string(QUICK_DRAW)));

    // Bought to a sub-level short of the last, the required entry still holds the lock.
    const int levels = Data(SHARP_ARROWS).SubLevels();
    for (int i = 1; i < levels; ++i) TapAndBuy(SHARP_ARROWS);
    EXPECT_TRUE(Entry(QUICK_DRAW)->isLocked);
    TapAndBuy(SHARP_ARROWS);
    ASSERT_TRUE(Record(SHARP_ARROWS)->IsBought);
    EXPECT_FALSE(Entry(QUICK_DRAW)->isLocked);
    EXPECT_FALSE(Entry(QUICK_DRAW)->lockObject->activeSelf());

    // A complete entry shows as bought, and another tap charges nothing.
    ASSERT_TRUE(Entry(SHARP_ARROWS)->buttonObject->Press());
    EXPECT_TRUE(Find("Pages/Upgrades/Panel/Detail/Bought")->activeSelf());
    EXPECT_FALSE(Find("Pages/Upgrades/Panel/Detail/Buy")->activeSelf());
    const int gold = Player().Gold;
    Entry(SHARP_ARROWS)->BuyAbility();
    EXPECT_EQ(Player().Gold, gold);

    TapAndBuy(QUICK_DRAW);
    ASSERT_NE(Record(QUICK_DRAW), nullptr);
    EXPECT_EQ(Record(QUICK_DRAW)->AbilitySubLevel, 1);
}

TEST_F(AbilityTreeTest, NotEnoughGoldOpensTheOutOfStuffPopupAndTakesNothing) {
    const AbilityTreeData& arrows = Data(SHARP_ARROWS);
    ASSERT_LT(arrows.AbilityCost, arrows.ModifyAmountAndPrice[1].Price);
    OpenSavesAndMenu([&](PlayerResources& p) { p.Gold = arrows.AbilityCost - 1; });
    OpenUpgrades();
    EventLog<UnlockNewAbilityEvent> unlocks;
    TapAndBuy(SHARP_ARROWS);
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::OutOfStuff));
    EXPECT_EQ(Player().Gold, arrows.AbilityCost - 1);
    EXPECT_EQ(Record(SHARP_ARROWS), nullptr);
    EXPECT_EQ(unlocks.size(), 0u);
    EXPECT_TRUE(log_.Contains("Not enough gold to unlock ability: " + std::to_string(SHARP_ARROWS) +
                              "Cost: " + std::to_string(arrows.AbilityCost)));

    // Enough for the entry's cost but short of the next sub-level's price: the same popup, no
    // log line, and still nothing taken.
    Popups().CloseAllPopup();
    log_.Clear();
    Player().Gold = arrows.AbilityCost + arrows.ModifyAmountAndPrice[1].Price - 1;
    TapAndBuy(SHARP_ARROWS);
    ASSERT_EQ(Record(SHARP_ARROWS)->AbilitySubLevel, 1);
    const int left = Player().Gold;
    ASSERT_GE(left, arrows.AbilityCost);
    TapAndBuy(SHARP_ARROWS);
    EXPECT_TRUE(Popups().IsPopupShown(PopupType::OutOfStuff));
    EXPECT_EQ(Player().Gold, left);
    EXPECT_EQ(Record(SHARP_ARROWS)->AbilitySubLevel, 1);
    EXPECT_FALSE(log_.Contains("Not enough gold"));
}

TEST_F(AbilityTreeTest, TheBattlePlanOpensAFreeChoiceOneSecondIntoEveryBattle) {
    OpenSavesAndMenu([](PlayerResources& p) { p.Gold = 0; });
    ASSERT_EQ(session().StartMatch({}), "");
    matchStart_ = session().matchStart();
    RunFor(0.9f);
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::WaveClear)) << "not owned";
    RunFor(1.0f);
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::WaveClear)) << "not owned";
    session().OpenMainMenu();

    // Bought in the menu, it acts in the next battle and in each one after it.
    Player().Gold = Data(BATTLE_PLAN).AbilityCost;
    for (int id : Data(BATTLE_PLAN).AbilityLockId) Own(id, Data(id).SubLevels(), true);
    OpenUpgrades();
    TapAndBuy(BATTLE_PLAN);
    ASSERT_TRUE(Record(BATTLE_PLAN) && Record(BATTLE_PLAN)->IsBought);
    EXPECT_EQ(Player().Gold, 0);
    for (int battle = 1; battle <= 2; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        ASSERT_EQ(session().StartMatch({}), "");
        matchStart_ = session().matchStart();
        RunFor(0.9f);
        EXPECT_FALSE(Popups().IsPopupShown(PopupType::WaveClear));
        RunUntil([] { return PopupManager::Instance->IsPopupShown(PopupType::WaveClear); }, 0.3f);
        EXPECT_TRUE(Popups().IsPopupShown(PopupType::WaveClear));
        EXPECT_NEAR(MatchTime(), 1.0, 0.05);
        Popups().CloseAllPopup();
        session().OpenMainMenu();
    }

    // A battle restarted within its first second offers the choice a second into the new one.
    ASSERT_EQ(session().StartMatch({}), "");
    RunFor(0.6f);
    ASSERT_EQ(session().StartMatch({}), "");
    matchStart_ = session().matchStart();
    RunFor(0.8f);
    EXPECT_FALSE(Popups().IsPopupShown(PopupType::WaveClear)) << "the first battle's second";
    RunUntil([] { return PopupManager::Instance->IsPopupShown(PopupType::WaveClear); }, 0.5f);
    EXPECT_NEAR(MatchTime(), 1.0, 0.05);
    Popups().CloseAllPopup();

    // Not in the tutorial battle.
    ASSERT_EQ(
        session().StartMatch({Quarlow::TowerDefense::GameMode::Campaign, 0, 0, "TutorialGameplay"}),
        "");
    RunFor(1.5f);
    PopupManager* popups = PopupManager::Instance.Get();
    EXPECT_FALSE(popups && popups->IsPopupShown(PopupType::WaveClear));
}

TEST_F(AbilityTreeTest, TheStoneTowerReachesTheMenusTowerAtOnceAndAtEveryStart) {
    OpenSavesAndMenu([](PlayerResources& p) { p.Gold = 100000; });
    for (int id : Data(STONE_TOWER).AbilityLockId) Own(id, Data(id).SubLevels(), true);
    OpenUpgrades();
    engine::Figure* menuTower = MainMenuUIManager::Instance->skeletonAnimation;
    ASSERT_NE(menuTower, nullptr);
    EXPECT_EQ(menuTower->skin, "A");
    EventLog<TowerChangeSkinEvent> skins;
    TapAndBuy(STONE_TOWER);
    EXPECT_EQ(skins.size(), 1u);
    EXPECT_EQ(Player().TowerSkin, "B");
    EXPECT_EQ(menuTower->skin, "B");
    EXPECT_EQ(session().saves()->gameData->TowerSkin, "B");

    // The next run starts from a record that says "A" (an old save): the entry puts "B" back as
    // soon as the menu opens.
    engine::Destroy(Manager().gameObject());
    RunFrames(1);
    Player().TowerSkin = "A";
    session().MakeAbilityTree();
    ASSERT_EQ(session().OpenMainMenu(), "");
    RunFrames(1);
    EXPECT_EQ(Player().TowerSkin, "B");
    EXPECT_EQ(MainMenuUIManager::Instance->skeletonAnimation->skin, "B");
    EXPECT_EQ(skins.size(), 2u);
}

}  // namespace

namespace {

// What the code expects of the shipped tree: unique ids, locks that name entries of the tree,
// prices that rise with the sub-levels, the custom entries' objects, and the percentage entry's
// three boosts.
TEST_F(AbilityTreeTest, TheShippedTreeIsWhatTheCodeExpects) {
    const auto* tree = GameData::Instance->AbilityTreeList;
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(tree->AbilityTreeDatas.size(), 3u);
    std::set<int> ids;
    int customs = 0;
    for (const auto& group : tree->AbilityTreeDatas)
        for (const AbilityTreeData& e : group.Abilities) {
            SCOPED_TRACE(e.AbilityName);
            EXPECT_TRUE(ids.insert(e.AbilityId).second) << "id " << e.AbilityId << " twice";
            for (int lock : e.AbilityLockId) EXPECT_NE(tree->Find(lock), nullptr) << lock;
            if (e.AbilityType == Quarlow::TowerDefense::AbilityType::Custom) {
                ++customs;
                EXPECT_TRUE(db().HasTemplate(e.CustomAbility.id)) << e.CustomAbility.id;
                continue;
            }
            ASSERT_FALSE(e.ModifyAmountAndPrice.empty());
            for (std::size_t i = 1; i < e.ModifyAmountAndPrice.size(); ++i) {
                EXPECT_GT(e.ModifyAmountAndPrice[i].Price, e.ModifyAmountAndPrice[i - 1].Price);
                EXPECT_GT(e.ModifyAmountAndPrice[i].Amount, e.ModifyAmountAndPrice[i - 1].Amount);
            }
        }
    EXPECT_EQ(customs, 3);
    engine::GameObject* boost = db().Instantiate("abilities/percent_boost");
    ASSERT_NE(boost, nullptr);
    auto* kind = boost->GetComponent<Quarlow::TowerDefense::AbilityTree_UpgradeStats>();
    ASSERT_NE(kind, nullptr);
    std::set<Quarlow::TowerDefense::CharacterStats> boosted;
    for (const auto& b : kind->AbilityUpgradeStats) boosted.insert(b.AbilityStats);
    using Quarlow::TowerDefense::CharacterStats;
    EXPECT_EQ(boosted, (std::set<CharacterStats>{CharacterStats::MaxHealth, CharacterStats::Attack,
                                                 CharacterStats::ExtraEXP}));
}

}  // namespace
