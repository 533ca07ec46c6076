#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/ui/LiveLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace engine {
namespace {

RectTransform* Widget(const char* name, GameObject* parent, Vec2 at, Vec2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return rt;
}

std::vector<std::string> Pointers(const std::vector<content::Problem>& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.pointer);
    return out;
}

// A canvas of 1000x500 with a centred 400x200 panel.
struct LiveTree : ::testing::Test {
    World world;
    GameObject* canvas = GameObject::Create("HUD");
    RectTransform* panel = nullptr;
    void SetUp() override {
        canvas->AddComponent<Canvas>()->referenceResolution = {1000, 500};
        auto* root = canvas->AddComponent<RectTransform>();
        root->anchorMin = {0, 0};
        root->anchorMax = {0, 0};
        root->pivot = {0, 0};
        root->sizeDelta = {1000, 500};
        panel = Widget("Panel", canvas, {}, {400, 200});
    }
    std::vector<content::Problem> Check() { return CheckLiveLayout(world, {1280, 720}, "victory"); }
};

TEST_F(LiveTree, ReportsWhatIsOnShowByItsObjectPath) {
    Widget("Inside", panel->gameObject(), {0, 0}, {100, 50});
    Widget("Hanging", panel->gameObject(), {250, 0}, {100, 50});
    // Hidden widgets are not what the player sees, wherever they are parked.
    Widget("Parked", panel->gameObject(), {900, 0}, {100, 50})->gameObject()->SetActive(false);
    const auto problems = Check();
    ASSERT_EQ(Pointers(problems), std::vector<std::string>{"/HUD/Panel/Hanging"});
    EXPECT_EQ(problems[0].file, "victory");
    EXPECT_NE(problems[0].message.find("leaves its parent 'Panel'"), std::string::npos);
}

TEST_F(LiveTree, ChecksTheTextsShownAndTheScreenEdges) {
    auto* label = Widget("Label", panel->gameObject(), {0, 0}, {120, 30});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->fontSize = 30;
    text->text = "Short";
    EXPECT_TRUE(Check().empty());
    text->text = "A label far too long for its little box, even wrapped and shrunk";
    EXPECT_EQ(Pointers(Check()), std::vector<std::string>{"/HUD/Panel/Label"});
    // A text switched off shows nothing to fit.
    text->SetEnabled(false);
    EXPECT_TRUE(Check().empty());
    // Off the canvas, which is the screen's safe area, with what it holds.
    panel->anchoredPosition = {500, 0};
    EXPECT_EQ(Pointers(Check()),
              (std::vector<std::string>{"/HUD/Panel", "/HUD/Panel", "/HUD/Panel/Label"}));
}

TEST_F(LiveTree, SiblingsOnTopOfEachOtherAreReportedUnlessAuthoredSo) {
    Widget("Bar", panel->gameObject(), {0, 0}, {300, 40});
    auto* strip = Widget("Strip", panel->gameObject(), {0, 20}, {300, 40});
    EXPECT_EQ(Pointers(Check()), std::vector<std::string>{"/HUD/Panel/Strip"});
    strip->mayOverlap = true;
    EXPECT_TRUE(Check().empty());
}

TEST_F(LiveTree, APoolsWidgetsAreCheckedAgainstTheCanvasNotThePanelTheyAreHeldIn) {
    // Coins fly from a kill to the counter: out of the counter's panel, over each other.
    auto* pool = Widget("Coins", panel->gameObject(), {}, {0, 0});
    pool->childrenMayOverlap = true;
    Widget("Coin1", pool->gameObject(), {-300, 0}, {40, 40});
    Widget("Coin2", pool->gameObject(), {-290, 0}, {40, 40});
    EXPECT_TRUE(Check().empty());
    // Still on the screen, though.
    Widget("Lost", pool->gameObject(), {-700, 0}, {40, 40});
    EXPECT_EQ(Pointers(Check()),
              (std::vector<std::string>{"/HUD/Panel/Coins/Lost", "/HUD/Panel/Coins/Lost"}));
    // A holder that keeps its children apart is no pool: its widgets stay in the panel.
    pool->childrenMayOverlap = false;
    const std::vector<std::string> held = Pointers(Check());
    EXPECT_NE(std::find(held.begin(), held.end(), "/HUD/Panel/Coins/Coin1"), held.end());
    EXPECT_NE(std::find(held.begin(), held.end(), "/HUD/Panel/Coins/Coin2"), held.end());
}

}  // namespace
}  // namespace engine
