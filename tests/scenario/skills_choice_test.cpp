/*
 * Plays the level-up choice from the EXP that triggers it to the effect of the pick, along with
 * the popups that can open around it. Load builds a battle scene with the HUD and the managers and
 * has to run before anything else; the derived fixtures call it from SetUp with a catalogue of
 * their own. LevelUp then earns a level with a real kill, and the tests press buttons by name.
 * They compare the offers in the popup, the tower's stats, the icons in the strip and the engine's
 * time scale, which is 0 while a choice is open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameplayFixture.h"
#include "battle/Tower.h"
#include "core/CommonFunction.h"
#include "core/GameData.h"
#include "engine/Time.h"
#include "engine/ui/Widgets.h"
#include "skills/SkillManager.h"
#include "skills/SkillSlot.h"
#include "ui/ChoiceContent.h"
#include "ui/NewSkillItem.h"
#include "ui/NewSkillPopup.h"
#include "ui/SelectedSkill.h"
#include "ui/SelectedSkillsUI.h"
#include "ui/WaveClearPopup.h"
#include "ui/WaveClearSkillButton.h"
#include "ui/WaveClearStatsButton.h"

namespace {

using gameplay_fixture::EventLog;
using gameplay_fixture::GameplayFixture;
using namespace Quarlow::TowerDefense;
using Quarlow::UI::SelectedSkill;
using Quarlow::UI::SelectedSkillsUI;
using Quarlow::UI::WaveClearPopup;

// Gives an empty string for a file that cannot be opened, without reporting it.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads one stat by its enum value, so a test can follow whichever stat the draw happened to
// offer. Whole-number stats are widened to float. A stat not listed reads as 0 both before and
// after a pick, so a check for a non-zero change to it fails; a new stat needs its case here.
float StatOf(const Stats& s, CharacterStats stat) {
    switch (stat) {
        case CharacterStats::MaxHealth:
            return static_cast<float>(s.MaxHealth);
        case CharacterStats::Health:
            return static_cast<float>(s.Health);
        case CharacterStats::AutoRecoverHealth:
            return s.AutoRecoverHealth;
        case CharacterStats::Attack:
            return static_cast<float>(s.Attack);
        case CharacterStats::AttackSpeed:
            return s.AttackSpeed;
        case CharacterStats::AttackRange:
            return s.AttackRange;
        case CharacterStats::BulletAmount:
            return static_cast<float>(s.BulletAmount);
        // This is the amount taken off reloads, so a boost makes the number larger.
        case CharacterStats::Cooldown:
            return s.CooldownReduction;
        case CharacterStats::ExtraEXP:
            return s.ExtraEXP;
        default:
            return 0;
    }
}

// The fixture battle with the game's HUD, the skill and tower managers and the shipped skill
// catalogue (or a catalogue given by the test).
class SkillsChoiceTest : public GameplayFixture {
protected:
    // Collects files as a map from path to text, adds the HUD and managers to the fixture's scene,
    // loads it all, starts the match and fills the members below. It returns void because the
    // ASSERT macros need that. Tests on the plain fixture call it themselves, which leaves derived
    // fixtures free to pass their own files.
    void Load(const std::map<std::string, std::string>& extra = {}) {
        Quarlow::UI::RegisterChoiceContent();
        const std::filesystem::path data(BRINDLE_DATA_DIR);
        std::map<std::string, std::string> files;
        for (const char* t : {"hud", "coin", "damage_number", "health_bar", "popups/setting",
                              "popups/restart_confirm"})
            files[std::string("templates/ui/") + t + ".json"] =
                ReadFile(data / "templates/ui" / (std::string(t) + ".json"));
        // What the HUD's out-of-stuff, reward and stats popups are made of.
        for (const char* f :
             {"templates/ui/menu/out_of_stuff_popup.json", "templates/ui/popups/reward.json",
              "templates/ui/popups/reward_row.json", "templates/ui/popups/match_stats.json",
              "templates/ui/popups/match_stats_row.json", "assets/shop.json"})
            files[f] = ReadFile(data / f);
        // Whole folders are taken, so a new skill file is picked up without a change here. The
        // search does not go into subfolders, and a folder that does not exist throws.
        for (const auto& dir :
             {"templates/ui/choice", "assets/skills", "templates/skills/slots",
              "templates/skills/bullets", "templates/skills/effects", "templates/skills/field",
              "templates/skills/units", "templates/skills/subtowers", "templates/bullets"})
            for (const auto& entry : std::filesystem::directory_iterator(data / dir))
                files[std::string(dir) + "/" + entry.path().filename().string()] =
                    ReadFile(entry.path());
        // The scene is extended in memory; the fixture's own file stays as it is.
        auto scene = nlohmann::json::parse(ReadFile(FixtureDir() + "/scenes/Gameplay.json"));
        scene["objects"].push_back({{"template", "ui/hud"}, {"name", "HUD"}});
        scene["objects"].push_back(
            {{"name", "TowerManager"},
             {"components", {{{"type", "TowerManager"}, {"baseTower", "Tower"}}}}});
        scene["objects"].push_back({{"name", "SkillManager"},
                                    {"components",
                                     {{{"type", "SkillManager"},
                                       {"towerManager", "TowerManager"},
                                       {"skillList", "skills/skill_list"}}}}});
        files["scenes/Gameplay.json"] = scene.dump();
        // Comes last so that a test's file replaces the shipped one of the same path, as the
        // derived fixtures do with skill_list.json.
        for (const auto& [path, text] : extra) files[path] = text;
        ASSERT_TRUE(LoadContent({FixtureDir()}, files));
        StartMatch();
        tower = world().FindObjectOfType<Tower>(true);
        ASSERT_NE(tower, nullptr);
        ASSERT_TRUE(SkillManager::Instance);
        popup = world().FindObjectOfType<WaveClearPopup>(true);
        strip = world().FindObjectOfType<SelectedSkillsUI>(true);
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(strip, nullptr);
    }

    // Also false when there is no popup manager.
    bool ChoiceShown() const {
        auto* popups = Quarlow::UI::PopupManager::Instance.Get();
        return popups && popups->IsPopupShown(Quarlow::UI::PopupType::WaveClear);
    }

    // Leaves the tower one EXP short of its next level and kills the first monster to come.
    void LevelUp() {
        const int level = tower->CurrentLevel();
        // One short of the requirement means that a kill worth a single EXP is enough.
        tower->currentEXP = static_cast<float>(CommonFunction::GetRequiredEXP(level)) - 1;
        Monster* prey = nullptr;
        ASSERT_TRUE(RunUntil(
            [&] {
                // The wait ends at the first check that sees a living monster; if there are
                // several, the last in the list is taken.
                for (Monster* m : ActiveMonsters())
                    if (!m->isDead) prey = m;
                return prey != nullptr;
            },
            20));
        Kill(prey);
        ASSERT_TRUE(RunUntil([&] { return ChoiceShown(); }, 2));
        // Exactly one level must be gained, as a kill worth two would queue a second choice.
        ASSERT_EQ(tower->CurrentLevel(), level + 1);
    }

    // The button number whose offer satisfies `pred`, or -1.
    template <class P>
    int ButtonWhere(P pred) const {
        // Offers and buttons share their order, so the index fits both OfferAt and ButtonName.
        // Callers rule out -1 before casting it to an unsigned type.
        for (std::size_t i = 0; i < popup->usedSkillData.size(); ++i)
            if (pred(*popup->usedSkillData[i])) return static_cast<int>(i);
        return -1;
    }

    // These stay null until Load has run.
    Tower* tower = nullptr;
    WaveClearPopup* popup = nullptr;
    SelectedSkillsUI* strip = nullptr;
};

TEST_F(SkillsChoiceTest, LevelUpOpensTheChoiceWithThreeNamedButtonsAndPauses) {
    Load();
    LevelUp();
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_EQ(popup->usedSkillData.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(WaveClearPopup::ButtonName(i));
        engine::Button* button = engine::UiQuery::FindButton(WaveClearPopup::ButtonName(i));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->CanPress());
        auto* stats = button->gameObject()->GetComponent<Quarlow::UI::WaveClearStatsButton>();
        auto* skill = button->gameObject()->GetComponent<Quarlow::UI::WaveClearSkillButton>();
        // A button carries either the stats or the skill component, depending on its offer;
        // whichever it is must hold the same record as the popup.
        const SkillData* offered = stats ? stats->skill : skill ? skill->skill : nullptr;
        EXPECT_EQ(offered, popup->OfferAt(i));
    }
    const double before = MatchTime();
    // RunFor keeps stepping although the time scale is 0, so the game clock has a full second in
    // which it could wrongly move.
    RunFor(1);
    EXPECT_EQ(MatchTime(), before) << "game time stands still while the choice is open";
    EXPECT_TRUE(ChoiceShown());
}

TEST_F(SkillsChoiceTest, PressingAStatBoostByNameAppliesItShowsItAndResumesAtThePlayersSpeed) {
    Load();
    // Set before the choice opens, so that resuming at 2 can be told from falling back to the
    // normal 1.
    GameData::Instance->SetGameSpeed(GameSpeed::x2);
    LevelUp();
    // The offers are drawn, so the button is found by what it offers and not by position.
    const int index =
        ButtonWhere([](const SkillData& s) { return s.IsUseSlot && s.IsUsingModifyStatsSkill; });
    ASSERT_GE(index, 0) << "the first level-up offers a stat boost";
    SkillData* picked = popup->OfferAt(static_cast<std::size_t>(index));
    const SkillModifyStatsData& change = picked->SkillModifyStatsDatas.at(0);
    // Read after the level-up and before the press, so the difference is the pick's alone.
    const float before = StatOf(tower->TowerStats(), change.ModifyStats);
    // Has to exist before the press to record the event that the press causes.
    EventLog<NewSkillCreatedEvent> created;

    ASSERT_TRUE(
        engine::UiQuery::PressButton(WaveClearPopup::ButtonName(static_cast<std::size_t>(index))));
    EXPECT_FALSE(ChoiceShown());
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
    EXPECT_FLOAT_EQ(StatOf(tower->TowerStats(), change.ModifyStats), before + change.Amount);
    ASSERT_NE(SkillManager::Instance->GetPassiveSkillData(picked->SkillId), nullptr);

    RunFrames(1);
    SelectedSkill* icon = strip->IconOf(picked->SkillId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->transform().parent(), strip->passiveSkillsTransform);
    EXPECT_EQ(icon->levelText->text, "1");
    // A passive boost has no reload to show.
    EXPECT_FALSE(icon->cooldownImage->gameObject()->activeSelf());
    ASSERT_EQ(created.size(), 1u);
    // The event carries the very icon that the strip shows, not another one for the same skill.
    EXPECT_EQ(created.events[0].Skill, icon);
}

TEST_F(SkillsChoiceTest, NewSkillPopupListsTheNextLevelsSkillsAndSpinsWhilePaused) {
    Load();
    // The popup lists what the next level brings, so this value decides the two names expected
    // below.
    PlayerResources::Instance->HighestLevelId = 1;
    Quarlow::UI::PopupManager::Instance->OpenPopupEnum(Quarlow::UI::PopupType::NewSkill, true);
    RunFrames(1);
    auto* shown = world().FindObjectOfType<Quarlow::UI::NewSkillPopup>();
    ASSERT_NE(shown, nullptr);
    const auto items = world().FindObjectsOfType<Quarlow::UI::NewSkillItem>();
    std::vector<std::string> names;
    for (const auto* item : items) names.push_back(item->skillName->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Quick Draw", "Eagle Eye"}));
    ASSERT_FALSE(items.empty());
    ASSERT_NE(items[0]->auraObject, nullptr);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    RunFor(2.5f);
    // A quarter of the 10 s turn is 90 degrees. The time scale is 0 here, so a spin driven by game
    // time would stay at 0.
    EXPECT_NEAR(items[0]->auraObject->localRotationZ(), 90, 2) << "a turn every 10 s of real time";

    // Opened again, it rebuilds its list instead of adding to it.
    Quarlow::UI::PopupManager::Instance->OpenPopupEnum(Quarlow::UI::PopupType::NewSkill, true);
    RunFrames(1);
    // Adding to the old list would give four items.
    EXPECT_EQ(world().FindObjectsOfType<Quarlow::UI::NewSkillItem>().size(), 2u);
}

// With one boost and the one-time picks, every choice offers that boost first.
class OneBoostChoiceTest : public SkillsChoiceTest {
protected:
    void SetUp() override {
        SkillsChoiceTest::SetUp();
        // Replaces the shipped list with four skills. The popup has three buttons, so a choice is
        // Sharp Arrows and two of the other three.
        Load({{"assets/skills/skill_list.json", R"({"type": "SkillList", "id": "skills/skill_list",
            "data": {"SkillDatas": ["skills/sharp_arrows", "skills/repair", "skills/whetstone",
                                    "skills/reinforce"]}})"}});
    }

    // Each of Sharp Arrows' first two picks adds the shipped record's first amount of attack;
    // the tests follow the record so that tuning it does not break them.
    static int SharpArrowsAttack() {
        // Looks the record up by its id and returns its first amount as a whole number, like the
        // Attack stat it is added to. If none is found it records a failure and returns 0, which
        // is why callers check for more than 0.
        for (const SkillData* s : SkillManager::Instance->Catalogue())
            if (s && s->SkillId == 101 && !s->SkillModifyStatsDatas.empty())
                return static_cast<int>(s->SkillModifyStatsDatas.front().Amount);
        ADD_FAILURE() << "Sharp Arrows is not in the catalogue";
        return 0;
    }
};

TEST_F(OneBoostChoiceTest, TheSameBoostTwiceRaisesItsIconAndTheButtonShowsTheNextLevel) {
    LevelUp();
    const int attack = tower->TowerStats().Attack;
    const int boost = SharpArrowsAttack();
    ASSERT_GT(boost, 0);
    ASSERT_EQ(popup->OfferAt(0)->SkillName, "Sharp Arrows");
    EXPECT_FALSE(popup->OfferAt(1)->IsUseSlot);
    EXPECT_FALSE(popup->OfferAt(2)->IsUseSlot);
    auto* first = engine::UiQuery::FindButton("SkillButton1")
                      ->gameObject()
                      ->GetComponent<Quarlow::UI::WaveClearStatsButton>();
    ASSERT_NE(first, nullptr);
    // The button shows the level the pick would lead to, so it reads 1 while the skill is not yet
    // held.
    EXPECT_EQ(first->statsLevel->text, "1");
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    RunFrames(1);

    LevelUp();
    // Looked up again because the popup has closed and opened since the first pick.
    first = engine::UiQuery::FindButton("SkillButton1")
                ->gameObject()
                ->GetComponent<Quarlow::UI::WaveClearStatsButton>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->statsLevel->text, "2");
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    RunFrames(1);

    // The second level-up lies between the two readings, so this sum also needs a level-up by
    // itself to add no attack.
    EXPECT_EQ(tower->TowerStats().Attack, attack + 2 * boost);
    EXPECT_EQ(SkillManager::Instance->GetPassiveSkillData(101)->SkillLevel, 2);
    SelectedSkill* icon = strip->IconOf(101);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->levelText->text, "2");
    // The second pick raised the existing icon; a new one would make two.
    EXPECT_EQ(strip->selectedSkills.size(), 1u);
}

TEST_F(OneBoostChoiceTest, AOneTimePickAppliesOnceAndAddsNoIcon) {
    LevelUp();
    // Two of the three one-time picks are drawn; at least one of them is not the repair.
    const int index = ButtonWhere([](const SkillData& s) {
        return !s.IsUseSlot && s.SkillModifyStatsDatas.at(0).ModifyStats != CharacterStats::Health;
    });
    ASSERT_GE(index, 0);
    // Copied, so the expected change does not depend on the offer once the button is pressed.
    const SkillModifyStatsData change =
        popup->OfferAt(static_cast<std::size_t>(index))->SkillModifyStatsDatas.at(0);
    const float before = StatOf(tower->TowerStats(), change.ModifyStats);
    ASSERT_TRUE(
        engine::UiQuery::PressButton(WaveClearPopup::ButtonName(static_cast<std::size_t>(index))));
    RunFrames(1);
    EXPECT_FLOAT_EQ(StatOf(tower->TowerStats(), change.ModifyStats), before + change.Amount);
    EXPECT_TRUE(strip->selectedSkills.empty());
    // A one-time pick changes the stat and leaves no record, unlike a boost, which the manager
    // keeps with its level.
    EXPECT_TRUE(SkillManager::Instance->passiveSkillList.empty());
}

// A slot skill on the bare slot base: the entry takes its slot, the icon shows reload and stun.
class SlotSkillChoiceTest : public SkillsChoiceTest {
protected:
    void SetUp() override {
        SkillsChoiceTest::SetUp();
        // The slot template holds nothing but the SkillSlot component. The skill refers to it by
        // its path under templates without the extension, so the file name and SkillBagSlot must
        // agree.
        Load({{"templates/skills/test_slot.json",
               R"({"name": "TestSlot", "components": [{"type": "SkillSlot"}]})"},
              {"assets/skills/test_bolt.json", R"({"type": "SkillData", "id": "skills/test_bolt",
            "data": {"SkillId": 1, "SkillName": "Bolt", "SkillType": "AutoActive",
                     "SkillCooldown": 4, "SkillBagSlot": "skills/test_slot"}})"},
              {"assets/skills/skill_list.json", R"({"type": "SkillList", "id": "skills/skill_list",
            "data": {"SkillDatas": ["skills/test_bolt", "skills/repair"]}})"}});
    }
};

TEST_F(SlotSkillChoiceTest, ASlotSkillGetsItsSlotAndItsIconShowsReloadAndStun) {
    LevelUp();
    ASSERT_EQ(popup->OfferAt(0)->SkillName, "Bolt");
    ASSERT_NE(engine::UiQuery::FindButton("SkillButton1")
                  ->gameObject()
                  ->GetComponent<Quarlow::UI::WaveClearSkillButton>(),
              nullptr);
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    RunFrames(2);
    // The record is kept apart from the passive ones, under the AutoActive type that the test's
    // skill declares.
    CurrentSkillData* entry = SkillManager::Instance->GetAutoActiveSkillData(1);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->SkillSlot);
    EXPECT_EQ(entry->SkillSlot->SkillId, 1);

    SelectedSkill* icon = strip->IconOf(1);
    ASSERT_NE(icon, nullptr);
    // Slot skills go to the active row, boosts to the passive one.
    EXPECT_EQ(icon->transform().parent(), strip->activeSkillsTransform);
    engine::Image* fill = icon->cooldownImage.Get();
    ASSERT_NE(fill, nullptr);
    // Started directly on the icon, so the fill can be checked without a target or a shot.
    icon->StartCooldown(4);
    EXPECT_TRUE(fill->gameObject()->activeSelf());
    RunFor(1);
    const float afterOne = fill->fillAmount;
    // The fill shows the share of the reload still to go: 1 s of 4 leaves 0.75.
    EXPECT_NEAR(afterOne, 0.75f, 0.02f);
    icon->IsStunned(1);
    // Half of the 1 s stun, so the reading falls while it still holds.
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(fill->fillAmount, afterOne) << "a stun holds the reload still";
    // What is left is 0.5 s of stun and 3 s of reload, so 4 s is enough to finish.
    RunFor(4);
    EXPECT_FALSE(fill->gameObject()->activeSelf());
    EXPECT_FALSE(icon->isCooldown);
}

TEST_F(OneBoostChoiceTest, TwoLevelUpsInOneStepOfferTwoChoicesOneAfterTheOther) {
    const int level = tower->CurrentLevel();
    // Enough for this level and one EXP short of the next: two kills level the tower twice.
    tower->currentEXP = static_cast<float>(CommonFunction::GetRequiredEXP(level) +
                                           CommonFunction::GetRequiredEXP(level + 1)) -
                        1;
    std::vector<Monster*> prey;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Cleared at each check, so the list holds only monsters alive at that moment and none
            // twice.
            prey.clear();
            for (Monster* m : ActiveMonsters())
                if (!m->isDead) prey.push_back(m);
            return prey.size() >= 2;
        },
        20));
    const int attack = tower->TowerStats().Attack;
    const int boost = SharpArrowsAttack();
    ASSERT_GT(boost, 0);
    // No frame runs between the kills, so the second level is reached before the first choice can
    // be answered.
    Kill(prey[0]);
    Kill(prey[1]);
    // Both levels count at once; only the choices wait their turn.
    ASSERT_EQ(tower->CurrentLevel(), level + 2);
    ASSERT_TRUE(ChoiceShown());

    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    // Checked before any frame runs: the press itself has to bring up the next choice, with no
    // moment of play in between.
    EXPECT_TRUE(ChoiceShown()) << "the second level-up's choice follows the first";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    RunFrames(1);
    EXPECT_EQ(popup->OfferAt(0)->SkillName, "Sharp Arrows");
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    RunFrames(1);

    EXPECT_FALSE(ChoiceShown());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Each of the two choices must apply its pick once.
    EXPECT_EQ(tower->TowerStats().Attack, attack + 2 * boost);
    EXPECT_EQ(SkillManager::Instance->GetPassiveSkillData(101)->SkillLevel, 2);
}

TEST_F(OneBoostChoiceTest, SettingsOpenedDuringTheChoiceGiveTheSameChoiceBackWhenClosed) {
    LevelUp();
    // A copy of the pointers, so the later comparison asks for the same records in the same order.
    const std::vector<SkillData*> offers = popup->usedSkillData;
    const int attack = tower->TowerStats().Attack;
    const int boost = SharpArrowsAttack();
    ASSERT_GT(boost, 0);
    auto* popups = Quarlow::UI::PopupManager::Instance.Get();

    // What Escape presses during a match.
    ASSERT_TRUE(engine::UiQuery::PressButton("SettingButton"));
    RunFrames(1);
    EXPECT_TRUE(popups->IsPopupShown(Quarlow::UI::PopupType::Setting));
    // Settings take the place of the choice instead of lying over it, so closing them has to bring
    // it back.
    EXPECT_FALSE(ChoiceShown());
    ASSERT_TRUE(engine::UiQuery::PressButton("CloseSettingButton"));
    RunFrames(1);

    EXPECT_FALSE(popups->IsPopupShown(Quarlow::UI::PopupType::Setting));
    ASSERT_TRUE(ChoiceShown()) << "the pick is still to make";
    EXPECT_EQ(popup->usedSkillData, offers) << "the same offers, not a new draw";
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    RunFrames(1);
    EXPECT_FALSE(ChoiceShown());
    EXPECT_EQ(tower->TowerStats().Attack, attack + boost);
    // The pause ends with the pick, not with the closing of the settings.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(SkillsChoiceTest, ClosingTheNewSkillsNoticeLeavesTheVictoryPopupUnderIt) {
    Load();
    PlayerResources::Instance->HighestLevelId = 1;
    auto* popups = Quarlow::UI::PopupManager::Instance.Get();
    // As the victory popup does on a first win.
    popups->OpenPopupEnum(Quarlow::UI::PopupType::Victory, true);
    // The second argument is false here, unlike the other calls in these tests: the notice joins a
    // popup that is already open, and that popup must still be shown once the notice is closed.
    popups->OpenPopupEnum(Quarlow::UI::PopupType::NewSkill, false);
    RunFrames(1);
    ASSERT_TRUE(popups->IsPopupShown(Quarlow::UI::PopupType::NewSkill));

    ASSERT_TRUE(engine::UiQuery::PressButton("CloseNewSkillButton"));
    RunFrames(1);
    EXPECT_FALSE(popups->IsPopupShown(Quarlow::UI::PopupType::NewSkill));
    EXPECT_TRUE(popups->IsPopupShown(Quarlow::UI::PopupType::Victory));
    ASSERT_TRUE(popups->popupObject);
    EXPECT_TRUE(popups->popupObject->activeSelf()) << "the popup layer stays";
    // Victory is still open, so closing the notice must not start the game clock again.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
}

TEST_F(OneBoostChoiceTest, TheSpeedSwitchDuringTheChoiceKeepsThePauseAndAppliesAfterThePick) {
    LevelUp();
    // What Space presses during a match.
    ASSERT_TRUE(engine::UiQuery::PressButton("SpeedButton"));
    // The new speed is stored at once while the time scale stays at 0.
    EXPECT_EQ(GameData::Instance->CurrentGameSpeed, GameSpeed::x2);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const double before = MatchTime();
    RunFor(1);
    EXPECT_EQ(MatchTime(), before) << "the fight stays paused behind the choice";
    ASSERT_TRUE(ChoiceShown());
    ASSERT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    // Checked without running a frame, so the press on the pick must itself set the stored speed.
    EXPECT_EQ(engine::Time::timeScale(), 2.0f);
}

}  // namespace
