#pragma once

#include "ui/ResultPopup.h"

namespace Quarlow::UI {

// The lost match (or the end of an endless run): the gold collected and the double-reward offer.
class LosePopup : public ResultPopup {
public:
    static void Describe(engine::content::Schema<LosePopup>& s);

    void OnEnable() override;
};

}  // namespace Quarlow::UI
