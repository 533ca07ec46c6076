#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "engine/content/LayoutRule.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "ui/GameContent.h"

using engine::content::ContentDatabase;
using engine::content::Problem;

namespace {

// A popup of 400x300 on a canvas; its row of two 150-wide buttons is arranged by a layout group.
constexpr const char* kPopup = R"({
  "name": "Root",
  "components": [
    {"type": "Canvas"},
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}
  ],
  "children": [
    {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [400, 300]}],
     "children": [
       {"name": "Row", "components": [
          {"type": "RectTransform", "anchoredPosition": [ROW_X, 0], "sizeDelta": [320, 80]},
          {"type": "LayoutGroup", "spacing": 20}],
        "children": [
          {"name": "A", "components": [{"type": "RectTransform", "sizeDelta": [150, 80]}]},
          {"name": "B", "components": [{"type": "RectTransform", "sizeDelta": [150, 80]}]}
        ]},
       {"name": "Label", "components": [
          {"type": "RectTransform", "anchoredPosition": [0, 120], "sizeDelta": [LABEL_W, 40]},
          {"type": "Text", "text": "Choose a skill", "fontSize": 32}]}
     ]},
    {"name": "Corner", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
        "anchoredPosition": [CORNER_X, -60], "sizeDelta": [80, 80]}]}
  ]
})";

std::string Popup(int rowX, int labelWidth, int cornerX) {
    std::string s = kPopup;
    auto put = [&s](const std::string& key, int v) {
        s.replace(s.find(key), key.size(), std::to_string(v));
    };
    put("ROW_X", rowX);
    put("LABEL_W", labelWidth);
    put("CORNER_X", cornerX);
    return s;
}

std::vector<Problem> Check(const std::map<std::string, std::string>& files) {
    engine::content::RegisterEngineComponents();
    ContentDatabase db;
    EXPECT_TRUE(db.LoadFromMemory(files));
    return engine::content::CheckLayouts(db);
}

std::vector<std::string> Where(const std::vector<Problem>& problems) {
    std::vector<std::string> out;
    for (const Problem& p : problems) out.push_back(p.file + ":" + p.pointer);
    return out;
}

TEST(LayoutRule, AWellLaidOutPopupPassesAtEverySize) {
    EXPECT_EQ(Where(Check({{"templates/ui/popup.json", Popup(0, 380, 60)}})),
              std::vector<std::string>{});
}

TEST(LayoutRule, EachFaultIsReportedOnceWithItsFileAndPointer) {
    // The row shifted left out of the panel (its buttons stay inside the row), a label too narrow
    // for its text, a corner button off the screen's left edge.
    const auto problems = Check({{"templates/ui/popup.json", Popup(-100, 120, 20)}});
    EXPECT_EQ(Where(problems), (std::vector<std::string>{
                                   "templates/ui/popup.json:/children/0/children/0/components/0",
                                   "templates/ui/popup.json:/children/0/children/1/components/0",
                                   "templates/ui/popup.json:/children/1/components/0",
                                   "templates/ui/popup.json:/children/1/components/0",
                               }));
}

TEST(LayoutRule, SceneInstancesMayOptOutOfOverlapsWhereTheyAreUsed) {
    const std::string page = R"({"name": "Page", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]})";
    auto scene = [](const char* optOut) {
        return std::string(R"({"objects": [{"name": "Menu", "components": [{"type": "Canvas"},
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
            "children": [{"name": "One", "template": "ui/page"},
                         {"name": "Two", "template": "ui/page")") +
               optOut + "}]}]}";
    };
    EXPECT_EQ(Where(Check({{"templates/ui/page.json", page}, {"scenes/Menu.json", scene("")}})),
              std::vector<std::string>{"templates/ui/page.json:/components/0"});
    EXPECT_EQ(Where(Check(
                  {{"templates/ui/page.json", page},
                   {"scenes/Menu.json",
                    scene(R"(, "components": [{"type": "RectTransform", "mayOverlap": true}])")}})),
              std::vector<std::string>{});
}

// The player's interface scale lays a canvas out smaller than its reference (1920 / scale wide),
// so a wide panel that fits at 125 % leaves the screen at 150 %; a fault already there at 100 %
// does not count against a larger scale.
TEST(LayoutRule, TheLargestFittingInterfaceScaleIsTheLargestWithNoNewFault) {
    struct Case {
        const char* name;
        int panelWidth;
        int labelWidth;
        float largest;
    };
    const Case cases[] = {{"small panel", 400, 380, 1.5f},
                          {"1500 wide", 1500, 380, 1.25f},
                          {"1700 wide", 1700, 380, 1.0f},
                          {"label too narrow at every scale", 400, 120, 1.5f}};
    engine::content::RegisterEngineComponents();
    for (const Case& c : cases) {
        std::string popup = Popup(0, c.labelWidth, 60);
        popup.replace(popup.find("[400, 300]"), 10, "[" + std::to_string(c.panelWidth) + ", 300]");
        ContentDatabase db;
        ASSERT_TRUE(db.LoadFromMemory({{"templates/ui/popup.json", popup}})) << c.name;
        EXPECT_EQ(engine::content::LargestFittingInterfaceScale(db, {1.25f, 1.5f}), c.largest)
            << c.name;
    }
    // What the scale breaks is reported as any layout fault: the panel, at its pointer.
    std::string wide = Popup(0, 380, 60);
    wide.replace(wide.find("[400, 300]"), 10, "[1500, 300]");
    ContentDatabase db;
    ASSERT_TRUE(db.LoadFromMemory({{"templates/ui/popup.json", wide}}));
    EXPECT_EQ(Where(engine::content::CheckLayoutsAt(db, 1.25f)), std::vector<std::string>{});
    const auto at150 = engine::content::CheckLayoutsAt(db, 1.5f);
    ASSERT_FALSE(at150.empty());
    EXPECT_EQ(Where(at150).front(), "templates/ui/popup.json:/children/0/components/0");
    EXPECT_NE(at150.front().message.find("1280"), std::string::npos) << at150.front().message;
}

// The screens mended here stay mended; what the check still finds elsewhere is reported by
// `brindle data check`.
TEST(LayoutRule, TheShippedHudAndResultScreensPass) {
    RegisterGameContent();
    ContentDatabase db;
    db.LoadDirectory(BRINDLE_DATA_DIR);
    ASSERT_TRUE(db.HasTemplate("ui/hud") && db.HasScene("MainMenu"));
    const std::vector<std::string> mended{"templates/ui/popups/victory_body.json",
                                          "templates/ui/popups/victory_star.json",
                                          "templates/ui/popups/reward_row.json",
                                          "templates/ui/choice/skill_button.json",
                                          "templates/ui/choice/stats_button.json",
                                          "templates/ui/choice/new_skill_item.json",
                                          "templates/ui/choice/selected_skill.json",
                                          "templates/ui/menu/campaign_popup.json",
                                          "scenes/MainMenu.json"};
    std::string found;
    for (const Problem& p : engine::content::CheckLayouts(db)) {
        const bool hudMended = p.file == "templates/ui/hud.json" &&
                               p.pointer.rfind("/children/10", 0) != 0 &&
                               p.pointer.rfind("/children/13/children/1/children/3", 0) != 0;
        if (hudMended || std::find(mended.begin(), mended.end(), p.file) != mended.end())
            found += p.ToString() + "\n";
    }
    EXPECT_EQ(found, "");
}

// The result popups' replay button changes its text once pressed. The layout check lets a text
// shrink to fit and reach its box's edge; a button label must keep clear of the button's rounded
// edge at its own size in every text it shows.
TEST(LayoutRule, TheReplayButtonShowsEachOfItsTextsInsideItAtFullSize) {
    using Json = nlohmann::json;
    auto child = [](const Json& node, const std::string& name) -> const Json* {
        if (!node.contains("children")) return nullptr;
        for (const Json& c : node.at("children"))
            if (c.value("name", "") == name) return &c;
        return nullptr;
    };
    auto component = [](const Json& node, const std::string& type) -> const Json* {
        for (const Json& c : node.at("components"))
            if (c.value("type", "") == type) return &c;
        return nullptr;
    };
    constexpr float EDGE = 8;
    for (const char* popup : {"victory_body", "lose_body"}) {
        SCOPED_TRACE(popup);
        std::ifstream in(std::string(BRINDLE_DATA_DIR) + "/templates/ui/popups/" + popup + ".json");
        const Json body = Json::parse(in);
        const Json* button = child(body, "SaveReplayButton");
        ASSERT_TRUE(button);
        const Json* label = child(*button, "Label");
        ASSERT_TRUE(label);
        const Json* text = component(*label, "Text");
        ASSERT_TRUE(text);
        const auto buttonSize = component(*button, "RectTransform")->at("sizeDelta");
        const auto labelSize = component(*label, "RectTransform")->at("sizeDelta");
        const float labelWidth = labelSize[0].get<float>();
        const float fontSize = text->at("fontSize").get<float>();
        EXPECT_LE(labelWidth + 2 * EDGE, buttonSize[0].get<float>());
        EXPECT_LE(labelSize[1].get<float>(), buttonSize[1].get<float>());
        EXPECT_LE(fontSize * engine::TEXT_LINE_HEIGHT, labelSize[1].get<float>());
        for (const char* shown : {"Save replay", "Replay saved", "Not saved"})
            EXPECT_LE(engine::EstimateTextWidth(shown, fontSize), labelWidth) << shown;
    }
}

// A popup's row of buttons hides some of them (no ad to offer, no next level, signed in or out,
// the settings in the menu): the ones left stand centred under the popup's title, whatever is
// hidden.
TEST(LayoutRule, AButtonRowStaysCentredWhicheverOfItsButtonsAreHidden) {
    struct Case {
        const char* templateId;
        const char* row;
    };
    const Case cases[] = {{"ui/popups/victory_body", "Buttons"},
                          {"ui/popups/lose_body", "Buttons"},
                          {"ui/popups/setting", "Buttons"}};
    RegisterGameContent();
    ContentDatabase db;
    db.LoadDirectory(BRINDLE_DATA_DIR);
    engine::World world;
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateId);
        engine::GameObject* popup = db.Instantiate(c.templateId, holder);
        ASSERT_TRUE(popup);
        engine::GameObject* row = nullptr;
        for (const auto& child : popup->children())
            if (child->name() == c.row) row = child.get();
        ASSERT_TRUE(row);
        auto* layout = row->GetComponent<engine::LayoutGroup>();
        ASSERT_TRUE(layout) << "the row is not arranged";
        const auto& buttons = row->children();
        const float middle = popup->GetComponent<engine::RectTransform>()->rect().center().x;
        for (unsigned shown = 1; shown < (1u << buttons.size()); ++shown) {
            std::string names;
            float left = 1e9f, right = -1e9f;
            for (std::size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetActive(shown >> i & 1);
            layout->Arrange();
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                if (!(shown >> i & 1)) continue;
                const engine::Rect r = buttons[i]->GetComponent<engine::RectTransform>()->rect();
                left = std::min(left, r.x);
                right = std::max(right, r.x + r.width);
                names += buttons[i]->name() + " ";
            }
            EXPECT_NEAR((left + right) / 2, middle, 0.5f) << "shown: " << names;
        }
    }
}

// A panel drawn with the popup_panel picture is its tint inside its frame, so a text on it must
// stand out from that tint: at least the 3:1 contrast asked of large text. The match stats were
// light blue and yellow on a white panel, the update offer dark brown on the dark one.
TEST(LayoutRule, TextsOnAPopupPanelContrastWithItsTint) {
    using Json = nlohmann::json;
    auto luminance = [](const std::string& hex) {
        double sum = 0;
        const double weights[] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i) {
            const double v = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
            sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    auto contrast = [&](const std::string& a, const std::string& b) {
        const double la = luminance(a), lb = luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    std::string found;
    int checked = 0;
    // `panel`: the tint of the nearest picture behind the node, when that picture is the panel.
    std::function<void(const Json&, std::string, const std::string&)> walk =
        [&](const Json& node, std::string panel, const std::string& where) {
            const std::string here = where + "/" + node.value("name", "");
            for (const Json& c : node.value("components", Json::array())) {
                const std::string type = c.value("type", "");
                if (type == "Image")
                    panel =
                        c.value("sprite", "") == "popup_panel" ? c.value("color", "#FFFFFFFF") : "";
                if (type == "Text" && !panel.empty()) {
                    ++checked;
                    const std::string colour = c.value("color", "#FFFFFFFF");
                    if (contrast(colour, panel) < 3)
                        found += here + ": " + colour + " on " + panel + "\n";
                }
            }
            for (const Json& child : node.value("children", Json::array()))
                walk(child, panel, here);
        };
    for (const char* folder : {"templates/ui", "scenes"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(
                 std::string(BRINDLE_DATA_DIR) + "/" + folder)) {
            if (e.path().extension() != ".json") continue;
            std::ifstream in(e.path());
            const Json doc = Json::parse(in);
            const std::string file = e.path().filename().string();
            if (doc.contains("objects")) {
                for (const Json& object : doc.at("objects")) walk(object, "", file);
            } else {
                walk(doc, "", file);
            }
        }
    }
    EXPECT_GT(checked, 40);
    EXPECT_EQ(found, "");
}

}  // namespace
