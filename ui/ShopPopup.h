#pragma once

#include <optional>
#include <vector>

#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/WeakRef.h"
#include "engine/content/References.h"
#include "engine/ui/Widgets.h"
#include "ui/ShopData.h"

namespace Quarlow::UI {

// The shop: one row per currency of the catalogue, each with all its entries, rebuilt every time
// it is shown.
class ShopPopup : public engine::Behaviour {
public:
    engine::WeakRef<engine::ScrollList> scrollRect;
    const ShopData* shopData = nullptr;
    engine::WeakRef<engine::Text> gemText;
    engine::WeakRef<engine::GameObject> contentTransform;
    engine::content::TemplateRef itemPackObject;
    engine::content::TemplateRef itemObject;
    bool isForceUpdateCanvas = true;

    void OnEnable() override;
    void LateUpdate() override;

    void UpdatePackAndItemUI();
    void DisplayItem();

private:
    std::vector<engine::WeakRef<engine::GameObject>> rows_;
    bool relayout_ = false;
    std::optional<decltype(PlayerResources::Gem)> gemsShown_;
    // Where the rows sit with the list at its top.
    std::optional<engine::Vec2> rowsHome_;
};

}  // namespace Quarlow::UI
