// The item-gained list: one row per item with the currency's icon and "x" and the amount, each
// fill replacing the last.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/content/ContentDatabase.h"
#include "engine/content/EngineComponents.h"
#include "progress/SpriteDataManager.h"
#include "ui/ItemGainedPopup.h"
#include "ui/ShopContent.h"

namespace {

using engine::GameObject;
using engine::content::ContentDatabase;
using namespace Quarlow::UI;

// The template ties the row to its children by name: rewardText points at "Amount" and rewardImage
// at "Icon", so renaming a child means changing both places. A row whose icon was not replaced
// would read "authored" in Rows().
const char* ROW = R"({"components": [{"type": "ItemGainedUI", "rewardText": "Amount",
    "rewardImage": "Icon"}], "children": [{"name": "Icon", "components": [{"type": "Image",
    "sprite": "authored"}]}, {"name": "Amount", "components": [{"type": "Text"}]}]})";

struct ItemGainedTest : ::testing::Test {
    engine::World world;
    ContentDatabase db;
    ItemGainedPopup* popup = nullptr;

    void SetUp() override {
        engine::content::RegisterEngineComponents();
        RegisterShopContent();
        // A fatal failure here also keeps the test body from running, so popup is not used while
        // it is still null.
        ASSERT_TRUE(db.LoadFromMemory({{"templates/ui/gained_row.json", ROW}}));
        ContentDatabase::SetCurrent(&db);
        auto* sprites = GameObject::Create("Sprites")->AddComponent<SpriteDataManager>();
        sprites->gemSprite = "gem";
        sprites->coinSprite = "coin";
        sprites->energySprite = "energy";
        GameObject* obj = GameObject::Create("ItemGained");
        popup = obj->AddComponent<ItemGainedPopup>();
        popup->rewardTransformParent = GameObject::Create("Rows", obj);
        popup->rewardObject.id = "ui/gained_row";
    }
    // The database is a member of the fixture and dies with it, so the shared pointer to it is
    // cleared first; otherwise it would dangle after the test.
    void TearDown() override { ContentDatabase::SetCurrent(nullptr); }

    // Joins a row's icon and text with one space, so the "x" in "coin x300" has to come from the
    // row's own text.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (auto* row : popup->rewardTransformParent->GetComponentsInChildren<ItemGainedUI>(true))
            out.push_back(row->rewardImage->sprite + " " + row->rewardText->text);
        return out;
    }
};

TEST_F(ItemGainedTest, OneRowPerItemWithItsIconAndEveryFillReplacesTheLast) {
    popup->Initialization({{ItemType::gold, 300}, {ItemType::gem, 5}, {ItemType::energy, 10}});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"coin x300", "gem x5", "energy x10"}));
    popup->Initialization({{ItemType::energy, 30}});
    world.Frame(1.0f / 50);
    EXPECT_EQ(Rows(), std::vector<std::string>{"energy x30"});
    // An empty list is a valid fill and must leave no row behind.
    popup->Initialization({});
    world.Frame(1.0f / 50);
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
