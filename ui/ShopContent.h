#pragma once

namespace Quarlow::UI {

// The shop's catalogue, its widgets, the item-gained list, the currency icons and the house ad.
void RegisterShopContent();

}  // namespace Quarlow::UI
