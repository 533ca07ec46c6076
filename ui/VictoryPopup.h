#pragma once

#include <vector>

#include "engine/WeakRef.h"
#include "ui/ResultPopup.h"
#include "ui/VictoryStar.h"

namespace Quarlow::UI {

// The won match: stars and gold, the double-reward offer. Showing it marks a campaign level as
// cleared the first time ("Win"), which the following level's unlock rests on.
class VictoryPopup : public ResultPopup {
public:
    static constexpr int MAX_STARS = 3;

    std::vector<engine::WeakRef<VictoryStar>> victoryStars;
    // Stars earned in this match, 1 to 3; handed over by the match end before opening.
    int victoryStar = 0;

    static void Describe(engine::content::Schema<VictoryPopup>& s);

    void OnEnable() override;
    void SetStar(int star);

private:
    void LightStars();
    void MarkCleared();
};

}  // namespace Quarlow::UI
