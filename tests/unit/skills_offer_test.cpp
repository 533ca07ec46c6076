#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/SubTower.h"
#include "battle/SummonUnit.h"
#include "battle/Tower.h"
#include "core/GameData.h"
#include "core/InGameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "skills/Blackhole.h"
#include "skills/SkillBullet.h"
#include "skills/SkillManager.h"
#include "skills/SkillSlot.h"
#include "skills/SkillSlotBlackhole.h"
#include "skills/SkillSlotBullet.h"
#include "skills/SkillSlotSummon.h"
#include "skills/SkillSlotThunderCloud.h"
#include "skills/SlotSkillCheck.h"
#include "skills/ThunderCloud.h"
#include "skills/TowerManager.h"
#include "ui/ChoiceContent.h"
#include "ui/GameContent.h"
#include "ui/WaveClearPopup.h"

namespace {

using namespace Quarlow::TowerDefense;

// A compact catalogue entry: 'A' auto-active slot skill, 'P' stat boost, 'O' one-time pick,
// 'H' the hero's button skill.
struct Entry {
    int id;
    char kind;
    int lock = 0;
    bool upgradeTower = false;
    int linked = 0;
    bool appearAfterMax = false;
};

// An owned skill: id and level.
struct Owned {
    int id;
    int level;
};

class SkillOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject* gd = engine::GameObject::Create("GameData");
        gd->SetActive(false);
        data = gd->AddComponent<GameData>();
        data->IngameData = &tuning;
        gd->SetActive(true);
        player = engine::GameObject::Create("PlayerResources")->AddComponent<PlayerResources>();
        engine::GameObject* sm = engine::GameObject::Create("SkillManager");
        sm->SetActive(false);
        manager = sm->AddComponent<SkillManager>();
        manager->skillList = &list;
        sm->SetActive(true);
    }

    SkillData* Add(const Entry& e) {
        SkillData& s = records.emplace_back();
        s.SkillId = e.id;
        s.SkillName = "skill " + std::to_string(e.id);
        s.SkillLevelLocked = e.lock;
        s.IsUpgradeTower = e.upgradeTower;
        s.LinkedSkillId = e.linked;
        s.AppearAfterMaxSlot = e.appearAfterMax;
        s.SkillType = e.kind == 'A'   ? SkillType::AutoActive
                      : e.kind == 'H' ? SkillType::Active
                                      : SkillType::Passive;
        s.IsUseSlot = e.kind != 'O';
        s.IsUsingModifyStatsSkill = e.kind == 'P' || e.kind == 'O';
        list.SkillDatas.push_back(&s);
        return &s;
    }
    void Catalogue(const std::vector<Entry>& entries) {
        for (const Entry& e : entries) Add(e);
    }
    SkillData* Record(int id) {
        for (SkillData* s : list.SkillDatas)
            if (s->SkillId == id) return s;
        return nullptr;
    }
    void Own(const std::vector<Owned>& active, const std::vector<Owned>& passive) {
        for (const Owned& o : active) {
            CurrentSkillData e;
            e.SkillId = o.id;
            e.SkillData = Record(o.id);
            e.SkillLevel = o.level;
            e.UseLinkSkill = e.SkillData->AppearAfterMaxSlot;
            e.LinkedSkill = e.SkillData->LinkedSkillId;
            manager->autoActiveSkillList.push_back(e);
        }
        for (const Owned& o : passive) {
            CurrentSkillData e;
            e.SkillId = o.id;
            e.SkillData = Record(o.id);
            e.SkillLevel = o.level;
            manager->passiveSkillList.push_back(e);
        }
    }
    static std::vector<int> Ids(const std::vector<SkillData*>& skills) {
        std::vector<int> ids;
        for (const SkillData* s : skills) ids.push_back(s->SkillId);
        return ids;
    }

    engine::World world;
    InGameData tuning;
    GameData* data = nullptr;
    PlayerResources* player = nullptr;
    SkillManager* manager = nullptr;
    std::deque<SkillData> records;
    SkillList list;
};

// Five slot skills 1-5, a sixth 6, stat boosts 11-16, one-time picks 21-22, the hero skill 31.
const std::vector<Entry> WIDE = {
    {1, 'A'},  {2, 'A'},  {3, 'A'},  {4, 'A'},  {5, 'A'},  {6, 'A'},  {11, 'P'}, {12, 'P'},
    {13, 'P'}, {14, 'P'}, {15, 'P'}, {16, 'P'}, {21, 'O'}, {22, 'O'}, {31, 'H'},
};

struct CountCase {
    const char* name;
    std::vector<Entry> catalogue;
    std::vector<Owned> active;
    std::vector<Owned> passive;
    int currentLevelId;
    int expectActive;
    int expectPassive;
};

TEST_F(SkillOfferTest, AvailabilityCounts) {
    const std::vector<CountCase> cases = {
        {"nothing owned counts every unlocked slot skill and boost", WIDE, {}, {}, 0, 6, 6},
        {"skills above the current level are not counted",
         {{1, 'A', 0}, {2, 'A', 3}, {11, 'P', 2}, {12, 'P', 5}},
         {},
         {},
         3,
         2,
         1},
        {"an owned skill at level 5 drops out, one below stays",
         WIDE,
         {{1, 5}, {2, 4}},
         {{11, 5}, {12, 1}},
         0,
         5,
         5},
        {"five slot skills owned: each below level 5 counts",
         WIDE,
         {{1, 1}, {2, 2}, {3, 4}, {4, 5}, {5, 5}},
         {},
         0,
         3,
         6},
        {"five owned: a level-5 skill counts when it combines with an owned boost",
         {{1, 'A'},
          {2, 'A'},
          {3, 'A'},
          {4, 'A', 0, false, 11, true},
          {5, 'A', 0, false, 12, true},
          {11, 'P'}},
         {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}},
         {{11, 1}},
         0,
         1,
         1},
        {"five boosts owned: those below level 5 count",
         WIDE,
         {},
         {{11, 5}, {12, 4}, {13, 1}, {14, 5}, {15, 2}},
         0,
         6,
         3},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        list.SkillDatas.clear();
        manager->autoActiveSkillList.clear();
        manager->passiveSkillList.clear();
        Catalogue(c.catalogue);
        Own(c.active, c.passive);
        data->CurrentLevelId = c.currentLevelId;
        EXPECT_EQ(manager->GetAvaibleActiveUpgradeSkill(), c.expectActive);
        EXPECT_EQ(manager->GetAvaiblePassiveUpgradeSkill(), c.expectPassive);
    }
}

struct FilterCase {
    const char* name;
    std::vector<Entry> catalogue;
    std::vector<Owned> active;
    std::vector<Owned> passive;
    int highestLevelId;
    std::vector<int> expect;
};

TEST_F(SkillOfferTest, FilterSteps) {
    const std::vector<Entry> linked = {
        {1, 'A', 0, false, 11, true}, {2, 'A'}, {11, 'P'}, {12, 'P'}, {21, 'O'}};
    const std::vector<Entry> towers = {{1, 'A', 0, true}, {2, 'A', 0, true}, {3, 'A', 0, true},
                                       {4, 'A', 0, true}, {5, 'A'},          {11, 'P'}};
    const std::vector<FilterCase> cases = {
        {"one-time picks never, the hero skill while fewer than five slot skills",
         WIDE,
         {},
         {},
         0,
         {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 31}},
        {"locked beyond the next level",
         {{1, 'A', 12}, {2, 'A', 11}, {11, 'P', 1}},
         {},
         {},
         10,
         {2, 11}},
        {"a level-12 skill once level 11 is cleared",
         {{1, 'A', 12}, {11, 'P', 13}},
         {},
         {},
         11,
         {1}},
        {"five slot skills owned: their upgrades and boosts, no sixth slot skill, no hero skill",
         WIDE,
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 1}},
         {},
         0,
         {1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 16}},
        {"five boosts owned: slot skills and the owned boosts only",
         WIDE,
         {},
         {{11, 1}, {12, 2}, {13, 3}, {14, 4}, {15, 1}},
         0,
         {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15}},
        {"both full: upgrades of owned skills only",
         WIDE,
         {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}},
         {{11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}},
         0,
         {1, 2, 3, 4, 5, 11, 12, 13, 14, 15}},
        {"level 5 with its linked boost at 4: not offered",
         linked,
         {{1, 5}},
         {{11, 4}},
         0,
         {2, 11, 12}},
        {"level 5 with its linked boost at 5: offered to combine",
         linked,
         {{1, 5}},
         {{11, 5}},
         0,
         {1, 2, 12}},
        {"a combined skill (level 6) is never offered", linked, {{1, 6}}, {{11, 5}}, 0, {2, 12}},
        {"a level-5 skill without a link is not offered", linked, {{2, 5}}, {}, 0, {1, 11, 12}},
        {"three tower upgrades owned: no fourth, owned ones still upgrade",
         towers,
         {{1, 1}, {2, 2}, {3, 1}},
         {},
         0,
         {1, 2, 3, 5, 11}},
        {"two tower upgrades owned: a third is still offered",
         towers,
         {{1, 1}, {2, 1}},
         {},
         0,
         {1, 2, 3, 4, 5, 11}},
        {"a boost at level 5 is not offered again",
         WIDE,
         {},
         {{11, 5}, {12, 4}},
         0,
         {1, 2, 3, 4, 5, 6, 12, 13, 14, 15, 16, 31}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        list.SkillDatas.clear();
        manager->autoActiveSkillList.clear();
        manager->passiveSkillList.clear();
        Catalogue(c.catalogue);
        Own(c.active, c.passive);
        player->HighestLevelId = c.highestLevelId;
        EXPECT_EQ(Ids(manager->GetOfferableSkills()), c.expect);
    }
}

TEST_F(SkillOfferTest, UnlockLevelsDifferByQuestion) {
    // Offered up to the level after the highest cleared, counted up to the level being played,
    // announced exactly at the level after the highest cleared.
    Catalogue({{11, 'P', 0}, {12, 'P', 4}, {13, 'P', 5}, {14, 'P', 6}, {21, 'O', 5}});
    player->HighestLevelId = 4;
    data->CurrentLevelId = 4;
    EXPECT_EQ(Ids(manager->GetOfferableSkills()), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(manager->GetAvaiblePassiveUpgradeSkill(), 2);
    EXPECT_EQ(Ids(manager->GetAllNewSkill()), (std::vector<int>{13, 21}));
}

TEST_F(SkillOfferTest, RandomSkillReachesEveryOfferAndNeverDrawsFromNothing) {
    Catalogue({{1, 'A'}, {2, 'A'}, {11, 'P'}, {21, 'O'}});
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(manager->GetRandomSkill()->SkillId);
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 11}));

    // Everything already on offer: nothing new to draw.
    EXPECT_EQ(manager->GetRandomSkill({Record(1), Record(2), Record(11)}), nullptr);
    EXPECT_EQ(manager->GetRandomSkill({Record(1), Record(11)}), Record(2));
    // The filters leave nothing at all.
    Own({}, {{11, 5}});
    player->HighestLevelId = 0;
    records[0].SkillLevelLocked = records[1].SkillLevelLocked = 9;
    EXPECT_TRUE(manager->GetOfferableSkills().empty());
    EXPECT_EQ(manager->GetRandomSkill(), nullptr);
}

TEST_F(SkillOfferTest, OneTimePicks) {
    Catalogue({{1, 'A'}, {21, 'O'}, {11, 'P'}, {22, 'O'}});
    EXPECT_EQ(Ids(manager->GetRandomNoSlotSkill(3)), (std::vector<int>{21, 22}));
    EXPECT_TRUE(manager->GetRandomNoSlotSkill(0).empty());
    EXPECT_TRUE(manager->GetRandomNoSlotSkill(-1).empty());
    Catalogue({{23, 'O'}, {24, 'O'}, {25, 'O'}});
    for (int i = 0; i < 20; ++i) {
        const std::vector<int> ids = Ids(manager->GetRandomNoSlotSkill(3));
        ASSERT_EQ(ids.size(), 3u);
        EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 3u);
        for (int id : ids) EXPECT_GE(id, 21);
    }
}

TEST_F(SkillOfferTest, OneTimePicksEndWhenTheCatalogueListsARecordTwice) {
    SkillData* once = Add({21, 'O'});
    list.SkillDatas.push_back(once);
    EXPECT_EQ(Ids(manager->GetRandomNoSlotSkill(2)), (std::vector<int>{21}));
}

struct PopupCase {
    const char* name;
    std::vector<Entry> catalogue;
    int currentLevelId;
    int highestLevelId;
    std::vector<int> expectSlotIds;  // in any order
    std::size_t expectOneTime;
};

TEST_F(SkillOfferTest, ChoiceDrawsDistinctSkillsAndFillsWithOneTimePicks) {
    const std::vector<Entry> picks = {{21, 'O'}, {22, 'O'}, {23, 'O'}};
    auto with = [&](std::vector<Entry> e) {
        e.insert(e.end(), picks.begin(), picks.end());
        return e;
    };
    const std::vector<PopupCase> cases = {
        {"one available: one slot skill, two one-time picks", with({{1, 'A'}}), 0, 0, {1}, 2},
        {"five available: three distinct, no one-time pick",
         with({{1, 'A'}, {2, 'A'}, {11, 'P'}, {12, 'P'}, {13, 'P'}}),
         0,
         0,
         {},
         0},
        // Counted at level 5 but offered only up to level 1: the draw must end.
        {"counts promise three, the filters leave one",
         with({{11, 'P', 0}, {12, 'P', 4}, {13, 'P', 5}}),
         5,
         0,
         {11},
         2},
        {"nothing available: three one-time picks", with({}), 0, 0, {}, 3},
    };
    engine::GameObject* obj = engine::GameObject::Create("WaveClear");
    obj->SetActive(false);
    auto* popup = obj->AddComponent<Quarlow::UI::WaveClearPopup>();
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.name);
        records.clear();
        list.SkillDatas.clear();
        Catalogue(c.catalogue);
        data->CurrentLevelId = c.currentLevelId;
        player->HighestLevelId = c.highestLevelId;
        const std::vector<SkillData*> offers = popup->DrawOffers();
        ASSERT_EQ(offers.size(), 3u);
        EXPECT_EQ(std::set<SkillData*>(offers.begin(), offers.end()).size(), 3u);
        std::size_t oneTime = 0;
        for (std::size_t i = 0; i < offers.size(); ++i) {
            if (offers[i]->IsUseSlot) {
                EXPECT_EQ(oneTime, 0u) << "slot skills come before one-time picks";
                if (!c.expectSlotIds.empty()) {
                    EXPECT_NE(std::find(c.expectSlotIds.begin(), c.expectSlotIds.end(),
                                        offers[i]->SkillId),
                              c.expectSlotIds.end());
                }
            } else {
                ++oneTime;
            }
        }
        EXPECT_EQ(oneTime, c.expectOneTime);
    }
}

class SkillPickTest : public SkillOfferTest {
protected:
    void SetUp() override {
        SkillOfferTest::SetUp();
        tuning.TOWER_HEALTH_RESTORE_AMOUNT = 30;
        engine::GameObject* t = engine::GameObject::Create("Tower");
        t->SetActive(false);
        tower = t->AddComponent<Tower>();
        tower->towerStats.Attack = 10;
        tower->towerStats.MaxHealth = 500;
        tower->towerStats.Health = 200;
        engine::GameObject* tm = engine::GameObject::Create("TowerManager");
        towers = tm->AddComponent<TowerManager>();
        towers->baseTower = tower;
        manager->towerManager = towers;
    }
    SkillData* Boost(int id, bool useSlot, float amount, std::vector<float> levelUp) {
        SkillData* s = Add({id, useSlot ? 'P' : 'O'});
        s->SkillModifyStatsDatas.push_back(
            {CharacterStats::Attack, amount, false, 0, 1, 5, std::move(levelUp)});
        return s;
    }

    Tower* tower = nullptr;
    TowerManager* towers = nullptr;
};

TEST_F(SkillPickTest, PassivePicksFollowTheLevelRule) {
    SkillData* sharp = Boost(11, true, 3, {100, 4, 5, 6, 200});
    // Picks 1..5 apply Amount, Amount, LevelUpStats[1], [2], [3].
    const std::vector<int> attackAfter = {13, 16, 20, 25, 31};
    for (std::size_t pick = 0; pick < attackAfter.size(); ++pick) {
        SCOPED_TRACE(pick + 1);
        manager->ChangeTowerStats(sharp);
        EXPECT_EQ(tower->towerStats.Attack, attackAfter[pick]);
        ASSERT_EQ(manager->passiveSkillList.size(), 1u);
        EXPECT_EQ(manager->passiveSkillList[0].SkillLevel, static_cast<int>(pick) + 1);
    }
    EXPECT_EQ(manager->GetPassiveSkillData(11)->SkillData, sharp);
    EXPECT_TRUE(manager->GetOfferableSkills().empty()) << "a boost at level 5 is not offered";
}

TEST_F(SkillPickTest, OneTimePicksAlwaysApplyTheirAmountAndAreNotOwned) {
    SkillData* whetstone = Boost(21, false, 2, {50, 50});
    manager->ChangeTowerStats(whetstone);
    manager->ChangeTowerStats(whetstone);
    EXPECT_EQ(tower->towerStats.Attack, 14);
    EXPECT_TRUE(manager->passiveSkillList.empty());
}

TEST_F(SkillPickTest, ShortLevelUpListFallsBackToAmountWithALogLine) {
    SkillData* sharp = Boost(11, true, 3, {3});
    engine::LogCapture cap;
    for (int i = 0; i < 3; ++i) manager->ChangeTowerStats(sharp);
    EXPECT_EQ(tower->towerStats.Attack, 19);
    EXPECT_FALSE(cap.Lines().empty());
}

TEST_F(SkillPickTest, HealthRestoreHealsAndMaxHealthRaisesBoth) {
    SkillData* repair = Add({21, 'O'});
    repair->SkillModifyStatsDatas.push_back({CharacterStats::Health, 0, false, 0, 1, 5, {}});
    SkillData* walls = Add({12, 'P'});
    walls->SkillModifyStatsDatas.push_back({CharacterStats::MaxHealth, 60, false, 0, 1, 5, {}});
    manager->ChangeTowerStats(repair);
    EXPECT_EQ(tower->towerStats.Health, 350);
    manager->ChangeTowerStats(walls);
    EXPECT_EQ(tower->towerStats.MaxHealth, 560);
    EXPECT_EQ(tower->towerStats.Health, 410);
}

TEST_F(SkillPickTest, SlotSkillEntryTakesItsSlotAndLevelsUp) {
    SkillData* bolt = Add({1, 'A', 0, false, 11, true});
    manager->AddSkillToTower(bolt);
    ASSERT_EQ(manager->autoActiveSkillList.size(), 1u);
    const CurrentSkillData& e = manager->autoActiveSkillList[0];
    EXPECT_EQ(e.SkillLevel, 1);
    EXPECT_TRUE(e.UseLinkSkill);
    EXPECT_EQ(e.LinkedSkill, 11);
    EXPECT_FALSE(e.SkillSlot);

    // A slot of another skill is not taken; the slot of this one is.
    auto* other = engine::GameObject::Create("Other")->AddComponent<SkillSlot>();
    other->SkillId = 2;
    SkillSlotCreatedEvent::Trigger(other);
    EXPECT_FALSE(manager->autoActiveSkillList[0].SkillSlot);
    auto* slot = engine::GameObject::Create("Slot")->AddComponent<SkillSlot>();
    slot->SkillId = 1;
    SkillSlotCreatedEvent::Trigger(slot);
    EXPECT_EQ(manager->autoActiveSkillList[0].SkillSlot.Get(), slot);

    manager->AddSkillToTower(bolt);
    EXPECT_EQ(manager->autoActiveSkillList.size(), 1u);
    EXPECT_EQ(manager->autoActiveSkillList[0].SkillLevel, 2);
}

TEST_F(SkillPickTest, CombinationTakesASkillToLevelSixAndOffersItNoMore) {
    SkillData* bolt = Add({1, 'A', 0, false, 11, true});
    Add({11, 'P'});
    for (int i = 0; i < 5; ++i) manager->AddSkillToTower(bolt);
    Own({}, {{11, 4}});
    EXPECT_TRUE(Ids(manager->GetOfferableSkills()) == std::vector<int>{11});
    manager->passiveSkillList[0].SkillLevel = 5;
    EXPECT_EQ(Ids(manager->GetOfferableSkills()), std::vector<int>{1});
    manager->AddSkillToTower(bolt);
    EXPECT_EQ(manager->GetAutoActiveSkillData(1)->SkillLevel, 6);
    EXPECT_TRUE(manager->GetOfferableSkills().empty());
}

// The shipped catalogue: every stat the tower takes has a boost, and the boosts grow.
// The shipped catalogue with the templates its skills make.
std::map<std::string, std::string> ShippedSkillFiles() {
    std::map<std::string, std::string> files;
    // The catalogue with the templates its skills make.
    const std::filesystem::path data(BRINDLE_DATA_DIR);
    for (const char* dir :
         {"assets/skills", "templates/skills/slots", "templates/skills/bullets",
          "templates/skills/effects", "templates/skills/field", "templates/skills/units",
          "templates/skills/subtowers", "templates/bullets"}) {
        for (const auto& entry : std::filesystem::directory_iterator(data / dir)) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            files[std::string(dir) + "/" + entry.path().filename().string()] = text.str();
        }
    }
    return files;
}

TEST(SkillCatalogueTest, ShippedCatalogueBoostsEveryTowerStat) {
    RegisterGameContent();
    Quarlow::UI::RegisterChoiceContent();
    const std::map<std::string, std::string> files = ShippedSkillFiles();
    engine::content::ContentDatabase db;
    ASSERT_TRUE(db.LoadFromMemory(files));
    const SkillList* catalogue = db.Get<SkillList>("skills/skill_list");
    ASSERT_NE(catalogue, nullptr);
    std::set<CharacterStats> boosted;
    std::set<int> ids;
    bool healthRestore = false;
    for (const SkillData* s : catalogue->SkillDatas) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(ids.insert(s->SkillId).second) << "duplicate id " << s->SkillId;
        // Slot skills are checked on their own below.
        if (s->SkillType == SkillType::AutoActive) continue;
        EXPECT_TRUE(s->IsUsingModifyStatsSkill) << s->SkillName;
        ASSERT_FALSE(s->SkillModifyStatsDatas.empty()) << s->SkillName;
        for (const SkillModifyStatsData& m : s->SkillModifyStatsDatas) {
            if (m.ModifyStats == CharacterStats::Health) healthRestore = true;
            if (!s->IsUseSlot) continue;
            boosted.insert(m.ModifyStats);
            // The five picks read LevelUpStats[1..3]; later picks should not be weaker.
            ASSERT_GE(m.LevelUpStats.size(), 4u) << s->SkillName;
            EXPECT_GE(m.LevelUpStats[1], m.Amount) << s->SkillName;
            EXPECT_GE(m.LevelUpStats[3], m.LevelUpStats[1]) << s->SkillName;
        }
    }
    EXPECT_TRUE(healthRestore);
    for (CharacterStats stat :
         {CharacterStats::Attack, CharacterStats::AttackSpeed, CharacterStats::AttackRange,
          CharacterStats::BulletAmount, CharacterStats::MaxHealth,
          CharacterStats::AutoRecoverHealth, CharacterStats::Cooldown, CharacterStats::ExtraEXP})
        EXPECT_TRUE(boosted.count(stat)) << "no boost for stat " << static_cast<int>(stat);
}

// Every slot skill makes a slot of the kind its record asks for, and what that slot creates is
// of the kind the slot drives; a skill that combines names a passive of the catalogue and has the
// levels to reach level 6; unlocks are spread over the campaign.
TEST(SkillCatalogueTest, ShippedSlotSkillsFitTheirSlotsAndCanCombine) {
    RegisterGameContent();
    Quarlow::UI::RegisterChoiceContent();
    engine::World world;
    engine::content::ContentDatabase db;
    ASSERT_TRUE(db.LoadFromMemory(ShippedSkillFiles()));
    engine::content::ContentDatabase::SetCurrent(&db);
    const SkillList* catalogue = db.Get<SkillList>("skills/skill_list");
    ASSERT_NE(catalogue, nullptr);
    std::map<int, const SkillData*> passives;
    for (const SkillData* s : catalogue->SkillDatas)
        if (s->SkillType == SkillType::Passive && s->IsUseSlot) passives[s->SkillId] = s;
    auto root = [&](const engine::content::TemplateRef& t) {
        return t.id.empty() ? nullptr : db.Instantiate(t.id);
    };
    std::set<int> unlocks;
    int slotSkills = 0, towerUpgrades = 0;
    for (const SkillData* s : catalogue->SkillDatas) {
        if (s->SkillType != SkillType::AutoActive) continue;
        SCOPED_TRACE(s->SkillName);
        ++slotSkills;
        unlocks.insert(s->SkillLevelLocked);
        if (s->IsUpgradeTower) ++towerUpgrades;
        engine::GameObject* slotObject = root(s->SkillBagSlot);
        ASSERT_NE(slotObject, nullptr);
        SkillSlot* slot = slotObject->GetComponent<SkillSlot>();
        ASSERT_NE(slot, nullptr);
        if (dynamic_cast<SkillSlotBullet*>(slot)) {
            ASSERT_TRUE(s->SkillSpawnType == SkillSpawnType::Bullet ||
                        s->SkillSpawnType == SkillSpawnType::Target);
            engine::GameObject* made = root(s->SkillBullet);
            ASSERT_NE(made, nullptr);
            EXPECT_NE(made->GetComponent<SkillBullet>(), nullptr);
            EXPECT_NE(slot->skillRange, nullptr);
        } else if (dynamic_cast<SkillSlotBlackhole*>(slot)) {
            engine::GameObject* made = root(s->SkillBullet);
            ASSERT_NE(made, nullptr);
            EXPECT_NE(made->GetComponent<Blackhole>(), nullptr);
        } else if (dynamic_cast<SkillSlotThunderCloud*>(slot)) {
            ASSERT_FALSE(s->SummonUnits.empty());
            for (const SkillSummonUnit& u : s->SummonUnits) {
                engine::GameObject* made = root(u.UnitObject);
                ASSERT_NE(made, nullptr);
                EXPECT_NE(made->GetComponent<ThunderCloud>(), nullptr);
            }
        } else {
            ASSERT_NE(dynamic_cast<SkillSlotSummon*>(slot), nullptr);
            ASSERT_FALSE(s->SummonUnits.empty());
            const bool subTower =
                s->SkillSpawnType == SkillSpawnType::Building && s->SkillStats.CanBeTargeted;
            EXPECT_EQ(subTower, s->IsUpgradeTower);
            for (const SkillSummonUnit& u : s->SummonUnits) {
                engine::GameObject* made = root(u.UnitObject);
                ASSERT_NE(made, nullptr);
                if (subTower) {
                    EXPECT_NE(made->GetComponent<SubTower>(), nullptr);
                } else {
                    EXPECT_NE(made->GetComponent<SummonUnit>(), nullptr);
                }
            }
        }
        if (s->LinkedSkillId > 0) {
            EXPECT_TRUE(passives.count(s->LinkedSkillId)) << "links " << s->LinkedSkillId;
            EXPECT_TRUE(s->AppearAfterMaxSlot);
            // A slot levels while its level is below the entry count: level 6 needs 6 entries.
            EXPECT_GE(s->SkillLevelUpStats.size(), 6u);
        }
    }
    EXPECT_GE(slotSkills, 16);
    EXPECT_EQ(towerUpgrades, 3);
    EXPECT_GE(unlocks.size(), 8u);
    EXPECT_GE(*unlocks.rbegin(), 15);
    engine::content::ContentDatabase::SetCurrent(nullptr);
}

// The data check sees slot skills whose parts do not fit, and nothing in the shipped ones.
TEST(SkillCatalogueTest, DataCheckReportsSlotSkillsWhosePartsDoNotFit) {
    RegisterGameContent();
    Quarlow::UI::RegisterChoiceContent();
    std::map<std::string, std::string> files = ShippedSkillFiles();
    {
        engine::content::ContentDatabase db;
        ASSERT_TRUE(db.LoadFromMemory(files));
        EXPECT_TRUE(CheckSlotSkills(db).empty());
    }
    nlohmann::json skills = nlohmann::json::parse(files.at("assets/skills/slot_skills.json"));
    for (auto& asset : skills) {
        auto& d = asset["data"];
        const std::string id = asset["id"];
        if (id == "skills/firebolt") d["SkillBagSlot"] = "skills/slots/blackhole";
        if (id == "skills/militia")
            d["SummonUnits"][0]["UnitObject"] = "skills/field/thunder_cloud";
        if (id == "skills/thunder_cloud") d["LinkedSkillId"] = 999;
        if (id == "skills/icebolt")
            d["SkillLevelUpStats"] = nlohmann::json::array(
                {nlohmann::json::object(), nlohmann::json::object(), nlohmann::json::object()});
        if (id == "skills/laser") d["SkillSpawnType"] = "Unit";
    }
    files["assets/skills/slot_skills.json"] = skills.dump();
    engine::content::ContentDatabase db;
    ASSERT_TRUE(db.LoadFromMemory(files));
    std::set<std::string> found;
    for (const auto& p : CheckSlotSkills(db)) found.insert(p.file + " " + p.pointer);
    const std::set<std::string> expected = {
        "skill skills/firebolt /data/SkillBullet",
        "skill skills/militia /data/SummonUnits/0/UnitObject",
        "skill skills/thunder_cloud /data/LinkedSkillId",
        "skill skills/icebolt /data/SkillLevelUpStats",
        "skill skills/laser /data/SkillSpawnType",
    };
    EXPECT_EQ(found, expected);
}

}  // namespace
