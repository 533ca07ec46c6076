/*
 * Checks the engine's UI widgets by building small object trees in code and comparing rectangles,
 * button presses, slider values and layout positions with figures worked out by hand. Object
 * creation takes no world argument, so the tests that create objects declare a World first.
 * Rectangles and button queries are read straight after the fields are set, while layout groups
 * are checked only after World::Frame has run. The canvas scale test needs neither a world nor a
 * frame, since it calls one function on a bare Canvas.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using engine::GameObject;
using engine::RectTransform;
using engine::World;

namespace {
// The widget keeps the default anchors, pivot and size, so a test sets just the fields it depends
// on. A null parent gives a widget outside any canvas.
RectTransform* Widget(const char* name, GameObject* parent) {
    auto* go = GameObject::Create(name, parent);
    return go->AddComponent<RectTransform>();
}
}  // namespace

TEST(EngineUi, RectFollowsAnchorsPivotAndParent) {
    World world;
    auto* canvasObj = GameObject::Create("Canvas");
    canvasObj->AddComponent<engine::Canvas>()->referenceResolution = {1000, 500};

    auto* panel = Widget("panel", canvasObj);  // stretched over the whole canvas, inset 50 px
    panel->anchorMin = {0, 0};
    panel->anchorMax = {1, 1};
    // With the anchors spread, sizeDelta is added to the anchored span: 1000 - 100 = 900 wide and
    // 500 - 100 = 400 high. The centred default pivot splits the loss evenly, which puts the left
    // edge at 50.
    panel->sizeDelta = {-100, -100};
    engine::Rect p = panel->rect();
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.width, 900);
    EXPECT_FLOAT_EQ(p.height, 400);

    auto* corner = Widget("corner", panel->gameObject());  // top-right corner, pivot top-right
    corner->anchorMin = corner->anchorMax = {1, 1};
    corner->pivot = {1, 1};
    corner->sizeDelta = {80, 40};
    // The offset counts from the panel's top-right corner, not the canvas's: 950 - 10 = 940 and
    // 450 - 10 = 440.
    corner->anchoredPosition = {-10, -10};
    engine::Rect c = corner->rect();
    EXPECT_FLOAT_EQ(c.x + c.width, 940);
    EXPECT_FLOAT_EQ(c.y + c.height, 440);
    EXPECT_FLOAT_EQ(c.width, 80);

    // It is the pivot that lands on the given point, so with a top-right pivot the right and top
    // edges are the ones to compare.
    corner->SetScreenPosition({500, 250});
    EXPECT_FLOAT_EQ(corner->rect().x + corner->rect().width, 500);
    EXPECT_FLOAT_EQ(corner->rect().y + corner->rect().height, 250);
}

TEST(EngineUi, ButtonsPressByNameOnlyWhenActiveAndInteractable) {
    World world;
    auto* go = GameObject::Create("SkillButton1");
    auto* button = go->AddComponent<engine::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_TRUE(engine::UiQuery::PressButton("SkillButton1"));
    button->interactable = false;
    EXPECT_FALSE(engine::UiQuery::PressButton("SkillButton1"));
    // Made interactable again first, so that the next refusal can come only from the object being
    // inactive.
    button->interactable = true;
    go->SetActive(false);
    EXPECT_FALSE(engine::UiQuery::PressButton("SkillButton1"));
    EXPECT_FALSE(engine::UiQuery::PressButton("Nope"));
    EXPECT_EQ(clicks, 1);
}

TEST(EngineUi, HitTestFindsTheTopmostButtonUnderThePoint) {
    World world;
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* back = Widget("back", canvas);
    back->sizeDelta = {400, 400};
    back->gameObject()->AddComponent<engine::Button>();
    auto* front = Widget("front", canvas);
    front->sizeDelta = {100, 100};
    front->gameObject()->AddComponent<engine::Button>();
    // The points rely on the default 1920x1080 canvas and centred widgets: back covers x 760 to
    // 1160 and front 910 to 1010. So x = 1110 misses front but still hits back.
    engine::Vec2 centre{960, 540};
    EXPECT_EQ(engine::UiQuery::ButtonAt(centre)->gameObject()->name(), "front");
    EXPECT_EQ(engine::UiQuery::ButtonAt({960 + 150, 540})->gameObject()->name(), "back");
    EXPECT_EQ(engine::UiQuery::ButtonAt({10, 10}), nullptr);
}

TEST(EngineUi, SliderClampsRoundsAndNotifiesOnlyOnChange) {
    World world;
    auto* s = GameObject::Create("Music")->AddComponent<engine::Slider>();
    s->wholeNumbers = true;
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // 0.7 rounds to 1 and is reported. 1.2 clamps to 1, which is no change, so it stays silent. -4
    // clamps to 0 and is reported, and the last call sets 1 without telling the listener.
    s->SetValue(0.7f);
    s->SetValue(1.2f);
    s->SetValue(-4);
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(heard, (std::vector<float>{1, 0}));
    EXPECT_FLOAT_EQ(s->value(), 1);
}

TEST(EngineUi, LayoutGroupPlacesActiveChildrenInOrder) {
    World world;
    auto* row = Widget("row", nullptr);
    row->sizeDelta = {1000, 100};
    auto* layout = row->gameObject()->AddComponent<engine::LayoutGroup>();
    layout->spacing = 10;
    layout->paddingStart = 5;
    RectTransform* items[3];
    for (int i = 0; i < 3; ++i) {
        items[i] = Widget("item", row->gameObject());
        items[i]->sizeDelta = {50, 50};
    }
    // A hidden child takes neither width nor spacing: the third item starts at 5 + 50 + 10 = 65,
    // where counting the hidden one would give 125.
    items[1]->gameObject()->SetActive(false);
    world.Frame(0.02f);
    float rowLeft = row->rect().x;
    EXPECT_FLOAT_EQ(items[0]->rect().x - rowLeft, 5);
    EXPECT_FLOAT_EQ(items[2]->rect().x - rowLeft, 65);
}

// A layout arranges only when something it reads or writes changed; each of these changes,
// made between two frames, must show in the next frame's placement.
TEST(EngineUi, LayoutGroupFollowsEveryChangeOfItsChildren) {
    struct Row {
        RectTransform* row;
        engine::LayoutGroup* layout;
        // Items 0 and 1 start shown, 2 starts hidden and 3 has no RectTransform; the cases pick
        // their target by these indexes.
        std::vector<GameObject*> items;
    };
    struct Case {
        const char* what;
        std::function<void(Row&)> change;
    };
    const Case cases[] = {
        {"a child grows",
         [](Row& r) { r.items[0]->GetComponent<RectTransform>()->sizeDelta.x = 90; }},
        {"a child is hidden", [](Row& r) { r.items[0]->SetActive(false); }},
        {"a hidden child is shown", [](Row& r) { r.items[2]->SetActive(true); }},
        {"a child is added",
         [](Row& r) {
             RectTransform* w = Widget("late", r.row->gameObject());
             w->sizeDelta = {30, 30};
         }},
        {"a child is destroyed", [](Row& r) { engine::Destroy(r.items[0]); }},
        {"a child moves to another parent",
         [](Row& r) { r.items[0]->transform().SetParent(nullptr); }},
        {"a child without a widget gains one",
         [](Row& r) {
             r.items[3]->AddComponent<RectTransform>()->sizeDelta = {20, 20};
         }},
        {"a child's widget is destroyed",
         [](Row& r) { engine::Destroy(r.items[0]->GetComponent<RectTransform>()); }},
        {"someone moves a child",
         [](Row& r) {
             // The layout must overrule this: item 1 goes back to x = 5 + 50 + 10 = 65, y = 0.
             r.items[1]->GetComponent<RectTransform>()->anchoredPosition = {400, 7};
         }},
        {"someone re-anchors a child",
         [](Row& r) {
             auto* w = r.items[1]->GetComponent<RectTransform>();
             w->anchorMin = w->anchorMax = w->pivot = {1, 1};
         }},
        {"the spacing changes", [](Row& r) { r.layout->spacing = 25; }},
        {"the padding changes", [](Row& r) { r.layout->paddingStart = 0; }},
        {"the axis changes", [](Row& r) { r.layout->axis = engine::LayoutAxis::Vertical; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World world;
        Row r;
        r.row = Widget("row", nullptr);
        r.row->sizeDelta = {1000, 1000};
        r.layout = r.row->gameObject()->AddComponent<engine::LayoutGroup>();
        r.layout->spacing = 10;
        r.layout->paddingStart = 5;
        for (int i = 0; i < 3; ++i) {
            RectTransform* w = Widget("item", r.row->gameObject());
            // Widths of 50, 60 and 70 differ, so a skipped or swapped child shifts the ones after
            // it by a visible amount.
            w->sizeDelta = {50.0f + 10.0f * static_cast<float>(i), 40};
            r.items.push_back(w->gameObject());
        }
        r.items[2]->SetActive(false);
        r.items.push_back(GameObject::Create("plain", r.row->gameObject()));
        // This frame settles the first arrangement, so the one after the change shows whether that
        // change alone is noticed.
        world.Frame(0.02f);
        c.change(r);
        world.Frame(0.02f);

        // Where every shown widget must be: one after the other from the padding, in child order.
        const bool rows = r.layout->axis == engine::LayoutAxis::Horizontal;
        // A horizontal row pins its children to the middle of its left edge, a vertical one to the
        // middle of its top edge.
        const engine::Vec2 anchor = rows ? engine::Vec2{0, 0.5f} : engine::Vec2{0.5f, 1};
        float cursor = r.layout->paddingStart;
        int placed = 0;
        // Walks the live child list rather than r.items, because a case may have added, destroyed
        // or moved away a child.
        for (const auto& child : r.row->gameObject()->children()) {
            auto* w = child->GetComponent<RectTransform>();
            if (!child->activeSelf() || !w) continue;
            ++placed;
            EXPECT_EQ(w->anchorMin, anchor) << child->name();
            EXPECT_EQ(w->anchorMax, anchor) << child->name();
            EXPECT_EQ(w->pivot, anchor) << child->name();
            // Offsets down from the top are negative because y grows upwards: on the vertical axis
            // the first two items sit at -5 and -(5 + 40 + 10) = -55.
            const engine::Vec2 at = rows ? engine::Vec2{cursor, 0} : engine::Vec2{0, -cursor};
            EXPECT_EQ(w->anchoredPosition, at) << child->name();
            cursor += (rows ? w->sizeDelta.x : w->sizeDelta.y) + r.layout->spacing;
        }
        // Without this, a row whose children were all skipped would pass with nothing compared.
        EXPECT_GT(placed, 0);
    }
}

TEST(EngineUi, CanvasScaleFollowsItsMatchFactor) {
    engine::Canvas canvas;
    canvas.referenceResolution = {1920, 1080};
    struct Case {
        // 0 takes the width ratio, 1 the height ratio, and FIT_INSIDE the smaller of the two:
        // 1024x768 gives 0.533 by width against 0.711 by height, so 0.533.
        float match;
        float width, height;
        float scale;
    };
    // A 21:9 screen: width alone would push the reference's height off the screen.
    const Case cases[] = {
        {engine::Canvas::FIT_INSIDE, 2520, 1080, 1.0f},
        {engine::Canvas::FIT_INSIDE, 1024, 768, 1024.0f / 1920},
        {0, 2520, 1080, 2520.0f / 1920},
        {1, 2520, 1080, 1.0f},
        {1, 1024, 768, 768.0f / 1080},
        // Halfway between twice as wide and as tall: the geometric mean.
        {0.5f, 3840, 1080, 1.41421356f},
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFor(c.width, c.height), c.scale, 1e-4f)
            << "match " << c.match << " on " << c.width << "x" << c.height;
    }
}
