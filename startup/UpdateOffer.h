#pragma once

#include <functional>

// How start-up opens the update offer without knowing the interface: the interface layer installs
// the opener. It answers false when the current scene cannot show the offer (no popup manager, or
// none with the offer), and the caller tries again on a later frame.
struct UpdateOffer {
    static thread_local std::function<bool()> Open;
};
