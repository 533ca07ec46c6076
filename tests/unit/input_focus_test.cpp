#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/input/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::Button;
using engine::FocusNavigator;
using engine::GameObject;
using engine::NavDirection;
using engine::RectTransform;
using engine::Vec2;

namespace {

// A 1000x500 canvas; widgets are placed by their bottom-left corner in canvas pixels and drawn in
// creation order, the last on top.
class FocusNavigatorTest : public ::testing::Test {
protected:
    FocusNavigatorTest() {
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<engine::Canvas>()->referenceResolution = {1000, 500};
    }
    RectTransform* Place(const std::string& name, Vec2 corner, Vec2 size,
                         GameObject* parent = nullptr) {
        auto* go = GameObject::Create(name, parent ? parent : canvas_);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        return r;
    }
    Button* AddButton(const std::string& name, Vec2 corner, Vec2 size = {100, 50},
                      GameObject* parent = nullptr) {
        auto* b = Place(name, corner, size, parent)->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, name] { presses_.push_back(name); });
        return b;
    }
    std::vector<GameObject*> Drawn() { return FocusNavigator::WidgetsInDrawOrder(world_); }
    std::string Move(NavDirection d) {
        Button* b = nav_.Move(Drawn(), d);
        return b ? b->gameObject()->name() : "";
    }
    // A 3x2 grid of level buttons, "L1".."L6" in reading order (top row first).
    void Grid() {
        for (int i = 0; i < 6; ++i)
            AddButton("L" + std::to_string(i + 1), {100.0f + 150 * (i % 3), i < 3 ? 300.0f : 200});
    }

    engine::World world_;
    GameObject* canvas_ = nullptr;
    FocusNavigator nav_;
    std::vector<std::string> presses_;
};

TEST_F(FocusNavigatorTest, ArrowsWalkAGridAndStopAtItsEdges) {
    Grid();
    // The first move only puts the focus on the first button in reading order.
    EXPECT_EQ(Move(NavDirection::Down), "L1");
    EXPECT_TRUE(nav_.shown());
    const std::vector<std::pair<NavDirection, std::string>> walk = {
        {NavDirection::Right, "L2"}, {NavDirection::Right, "L3"}, {NavDirection::Right, "L3"},
        {NavDirection::Down, "L6"},  {NavDirection::Down, "L6"},  {NavDirection::Left, "L5"},
        {NavDirection::Up, "L2"},    {NavDirection::Left, "L1"},  {NavDirection::Left, "L1"},
        {NavDirection::Up, "L1"},
    };
    for (const auto& [direction, expected] : walk)
        EXPECT_EQ(Move(direction), expected) << "direction " << static_cast<int>(direction);
    EXPECT_TRUE(presses_.empty());
}

TEST_F(FocusNavigatorTest, AButtonInLineWinsOverANearerOneOffToTheSide) {
    AddButton("Top", {100, 400});
    AddButton("Aside", {260, 330});
    AddButton("Below", {100, 100});
    EXPECT_EQ(Move(NavDirection::Up), "Top");
    EXPECT_EQ(Move(NavDirection::Down), "Below");
}

TEST_F(FocusNavigatorTest, ChooseFocusesFirstThenPressesTheFocusedButton) {
    Grid();
    EXPECT_EQ(nav_.Choose(Drawn()), nullptr);
    EXPECT_TRUE(presses_.empty());
    Move(NavDirection::Right);
    Button* pressed = nav_.Choose(Drawn());
    ASSERT_NE(pressed, nullptr);
    EXPECT_EQ(presses_, std::vector<std::string>{"L2"});
    nav_.Hide();
    EXPECT_FALSE(nav_.shown());
}

TEST_F(FocusNavigatorTest, APopupKeepsTheFocusAndBackClosesTheTopOne) {
    Grid();
    Move(NavDirection::Right);
    Move(NavDirection::Right);
    ASSERT_EQ(Move(NavDirection::Right), "L3");
    // A popup with a backdrop over the whole canvas: the grid under it cannot take the focus.
    GameObject* popup = Place("Popup", {0, 0}, {1000, 500})->gameObject();
    popup->AddComponent<engine::Image>();
    AddButton("Ok", {300, 100}, {100, 50}, popup);
    AddButton("Close", {800, 400}, {50, 50}, popup);
    EXPECT_EQ(nav_.Focused(Drawn()), nullptr);
    // The highlight follows into the popup on its own, onto what it offers rather than its
    // close button, though that is higher up.
    ASSERT_NE(nav_.Follow(Drawn()), nullptr);
    EXPECT_EQ(nav_.Focused(Drawn())->gameObject()->name(), "Ok");
    EXPECT_EQ(Move(NavDirection::Right), "Close");
    EXPECT_EQ(Move(NavDirection::Left), "Ok");
    Button* back = FocusNavigator::Back(Drawn());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->gameObject()->name(), "Close");
    // Once the popup is gone the grid takes the focus again, and Back finds nothing to close.
    popup->SetActive(false);
    EXPECT_EQ(Move(NavDirection::Left), "L1");
    EXPECT_EQ(FocusNavigator::Back(Drawn()), nullptr);
    EXPECT_EQ(presses_, std::vector<std::string>{"Close"});
}

TEST_F(FocusNavigatorTest, ButtonsThatCannotBePressedNeverTakeTheFocus) {
    Grid();
    ASSERT_EQ(Move(NavDirection::Right), "L1");
    for (Button* b : world_.FindObjectsOfType<Button>()) {
        if (b->gameObject()->name() == "L2") b->interactable = false;
        if (b->gameObject()->name() == "L3") b->gameObject()->SetActive(false);
    }
    // L2 is skipped, L3 is gone: right of L1 there is nothing in line, so the lower row's
    // nearest one to the right.
    EXPECT_EQ(Move(NavDirection::Right), "L5");
    EXPECT_EQ(nav_.Choose(Drawn())->gameObject()->name(), "L5");
}

}  // namespace
