#include <gtest/gtest.h>

#include <vector>

#include "engine/World.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::GameObject;
using engine::PointerInput;
using engine::RectTransform;
using engine::Vec2;

namespace {

// A 1000x500 canvas; widgets are placed by their bottom-left corner in canvas pixels. The list
// of drawn widgets grows in creation order, the last on top, as the renderer hands it over.
class PointerInputTest : public ::testing::Test {
protected:
    PointerInputTest() {
        canvas_ = GameObject::Create("Canvas");
        canvas_->AddComponent<engine::Canvas>()->referenceResolution = {1000, 500};
    }
    RectTransform* Place(const char* name, GameObject* parent, Vec2 corner, Vec2 size) {
        auto* go = GameObject::Create(name, parent ? parent : canvas_);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = corner;
        r->sizeDelta = size;
        drawn_.push_back(go);
        return r;
    }
    engine::Button* AddButton(const char* name, Vec2 corner, Vec2 size, int& clicks,
                              GameObject* parent = nullptr) {
        auto* b = Place(name, parent, corner, size)->gameObject()->AddComponent<engine::Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    engine::Button* Click(Vec2 at) {
        input_.MouseDown(drawn_, at);
        return input_.MouseUp(drawn_, at);
    }

    engine::World world_;
    GameObject* canvas_ = nullptr;
    std::vector<GameObject*> drawn_;
    PointerInput input_;
};

TEST_F(PointerInputTest, AButtonFiresOnReleaseOverItThroughItsLabel) {
    int clicks = 0;
    engine::Button* b = AddButton("Ok", {100, 100}, {200, 80}, clicks);
    // A label image over the button takes the ray and hands it to the button below it.
    Place("Label", b->gameObject(), {10, 10}, {50, 20})
        ->gameObject()
        ->AddComponent<engine::Image>();
    EXPECT_EQ(Click({120, 115}), b);
    EXPECT_EQ(Click({200, 140}), b);
    // Released somewhere else: no click.
    input_.MouseDown(drawn_, {200, 140});
    EXPECT_EQ(input_.MouseUp(drawn_, {600, 400}), nullptr);
    b->interactable = false;
    EXPECT_EQ(Click({200, 140}), nullptr);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerInputTest, AnImageOnTopShieldsWhatLiesUnderIt) {
    int clicks = 0;
    AddButton("Speed", {100, 100}, {200, 80}, clicks);
    auto* backdrop = Place("Backdrop", nullptr, {0, 0}, {1000, 500});
    auto* image = backdrop->gameObject()->AddComponent<engine::Image>();
    EXPECT_EQ(Click({150, 120}), nullptr);
    image->raycastTarget = false;
    EXPECT_NE(Click({150, 120}), nullptr);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerInputTest, ASliderFollowsTheDrag) {
    auto* slider = Place("Volume", nullptr, {100, 100}, {400, 40})
                       ->gameObject()
                       ->AddComponent<engine::Slider>();
    slider->wholeNumbers = false;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    input_.MouseDown(drawn_, {200, 120});
    EXPECT_NEAR(slider->value(), 0.25f, 1e-5f);
    input_.MouseMove({400, 300});  // off the slider vertically: the drag still holds it
    EXPECT_NEAR(slider->value(), 0.75f, 1e-5f);
    input_.MouseUp(drawn_, {900, 300});
    EXPECT_FLOAT_EQ(slider->value(), 1);
    input_.MouseMove({100, 120});  // released: no longer follows
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(PointerInputTest, AScrollListMovesByWheelAndDragAndHidesRowsOutOfView) {
    // A 200-pixel view over 600 pixels of rows: 400 to scroll, at the top to begin with.
    auto* view = Place("List", nullptr, {100, 100}, {300, 200});
    auto* list = view->gameObject()->AddComponent<engine::ScrollList>();
    RectTransform* content = Place("Content", view->gameObject(), {0, -400}, {300, 600});
    list->content = content;
    int clicks = 0;
    AddButton("Row", {0, 350}, {300, 100}, clicks, content->gameObject());

    // Two notches toward the player move 120 pixels: the row now spans 170 to 270.
    EXPECT_TRUE(input_.Wheel(drawn_, {200, 200}, -2));
    EXPECT_NEAR(list->normalizedPosition, 1 - 120.0f / 400, 1e-4f);
    EXPECT_NEAR(content->anchoredPosition.y, -400 + 120, 1e-3f);
    // Dragging the row up by 80 moves the list on, and the press on the row is no click.
    input_.MouseDown(drawn_, {200, 220});
    input_.MouseMove({200, 260});
    EXPECT_EQ(input_.MouseUp(drawn_, {200, 300}), nullptr);
    EXPECT_NEAR(list->normalizedPosition, 1 - 200.0f / 400, 1e-4f);
    EXPECT_EQ(clicks, 0);
    // The row spans 250 to 350 now; the view ends at 300.
    EXPECT_NE(Click({200, 280}), nullptr);
    EXPECT_EQ(Click({200, 330}), nullptr);
    EXPECT_EQ(clicks, 1);
    // The wheel stops at the ends; outside the list it does nothing.
    input_.Wheel(drawn_, {200, 200}, 50);
    EXPECT_FLOAT_EQ(list->normalizedPosition, 1);
    EXPECT_NEAR(content->anchoredPosition.y, -400, 1e-3f);
    EXPECT_FALSE(input_.Wheel(drawn_, {900, 450}, -1));
}

}  // namespace
