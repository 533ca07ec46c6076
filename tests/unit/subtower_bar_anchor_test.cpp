// Where the shipped turrets hang their health bars: just over the figure that is drawn, not high
// above it among the HUD's bars.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// The top of a look's shapes (rects and ellipses are centre and size, circles centre and radius,
// lines two points and a width, polygons their points).
float LookTop(const nlohmann::json& look) {
    float top = 0;
    for (const nlohmann::json& shape : look["shapes"]) {
        for (const auto& [kind, v] : shape.items()) {
            if (kind == "rect" || kind == "ellipse")
                top = std::max(top, v[1].get<float>() + v[3].get<float>() / 2);
            else if (kind == "circle")
                top = std::max(top, v[1].get<float>() + v[2].get<float>());
            else if (kind == "line")
                top = std::max({top, v[1].get<float>() + v[4].get<float>() / 2,
                                v[3].get<float>() + v[4].get<float>() / 2});
            else if (kind == "poly")
                for (std::size_t i = 1; i < v.size(); i += 2)
                    top = std::max(top, v[i].get<float>());
        }
    }
    return top;
}

TEST(TurretHealthBars, HangJustAboveTheDrawnTurretAtEveryLevel) {
    const nlohmann::json looks = ReadJson(std::string(BRINDLE_DATA_DIR) + "/art/looks/field.json");
    ASSERT_TRUE(looks.contains("looks"));
    for (const std::string name : {"arrow_turret", "cannon_turret", "frost_turret"}) {
        SCOPED_TRACE(name);
        const nlohmann::json turret = ReadJson(std::string(BRINDLE_DATA_DIR) +
                                               "/templates/skills/subtowers/" + name + ".json");
        ASSERT_TRUE(turret.is_object());
        ASSERT_TRUE(looks["looks"].contains(name));
        const float top = LookTop(looks["looks"][name]);
        int anchors = 0;
        for (const nlohmann::json& child : turret["children"]) {
            const std::string child_name = child.value("name", "");
            if (child_name.rfind("HealthBar", 0) != 0) continue;
            ++anchors;
            const float y = child["position"][1].get<float>();
            EXPECT_GT(y, top) << child_name << " is inside the figure";
            EXPECT_LT(y, top + 0.7f) << child_name << " floats high above the figure";
        }
        EXPECT_EQ(anchors, 3);
    }
}

}  // namespace
