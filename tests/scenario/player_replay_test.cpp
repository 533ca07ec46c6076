// A match the player answers in their own time, as in the window: what they press is kept as a
// replay, and the time they spend under the level-up cards (the game paused) changes nothing.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GameSession.h"
#include "app/MatchRunner.h"
#include "app/MatchWatch.h"
#include "app/Replay.h"
#include "app/SimPolicy.h"
#include "engine/ui/Widgets.h"
#include "ui/PopupManager.h"
#include "ui/WaveClearPopup.h"

using namespace brindle_app;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;
using Quarlow::UI::WaveClearPopup;

namespace {

struct Played {
    std::string text;
    Replay replay;
};

// Plays level 3 as a player who waits `thinkFrames` frames under every choice before taking its
// first card, switches to x2 at once and back to x1 at the 60th game second, and uses the hero's
// skill whenever it is ready.
Played PlayAsPlayer(int thinkFrames) {
    SimOptions o;
    o.level = 3;
    o.seed = 11;
    o.policy = "first";
    o.dataDir = BRINDLE_DATA_DIR;
    GameSession session({o.seed, "", nullptr});
    session.LoadContent(o.dataDir);
    MatchRunner runner(o);
    SimResult result;
    std::optional<SimPolicy> policy;
    std::string error;
    EXPECT_TRUE(runner.Prepare(session, result, policy, error)) << error;
    MatchWatch watch(session.world(), nullptr, o);
    int waited = 0;
    bool fast = false, slowedDown = false;
    auto press = [&](const std::string& button) {
        if (engine::UiQuery::PressButton(button)) watch.Pressed(button, result);
    };
    while (!watch.Step(runner.MaxSeconds(), result)) {
        PopupManager* popups = PopupManager::Instance.Get();
        if (popups && popups->IsPopupShown(PopupType::WaveClear)) {
            if (waited++ < thinkFrames) continue;
            waited = 0;
            for (int i = 0; i < WaveClearPopup::BUTTON_COUNT; ++i) {
                const std::string name = WaveClearPopup::ButtonName(static_cast<std::size_t>(i));
                if (engine::Button* b = engine::UiQuery::FindButton(name); b && b->CanPress()) {
                    press(name);
                    break;
                }
            }
            continue;
        }
        if (!fast) {
            fast = true;
            press("SpeedButton");
        } else if (!slowedDown && !result.inputs.empty() && result.inputs.back().time > 60) {
            slowedDown = true;
            press("SpeedButton");
        }
        if (engine::Button* hero = engine::UiQuery::FindButton("ActiveSkillButton");
            hero && hero->CanPress())
            press("ActiveSkillButton");
    }
    session.Quit();
    Played p;
    p.text = runner.FormatText(result);
    p.replay = MakeReplay(o, result, "content");
    return p;
}

TEST(PlayerReplay, ThinkingUnderTheCardsChangesNeitherTheMatchNorItsReplay) {
    const Played quick = PlayAsPlayer(0);
    const Played slow = PlayAsPlayer(240);
    EXPECT_EQ(quick.text, slow.text);
    EXPECT_EQ(WriteReplayJson(quick.replay), WriteReplayJson(slow.replay));

    int picks = 0, speeds = 0, heroes = 0;
    for (const SimInput& in : quick.replay.inputs) {
        picks += in.kind == "pick";
        speeds += in.kind == "speed";
        heroes += in.kind == "hero";
    }
    EXPECT_GT(picks, 0);
    EXPECT_EQ(speeds, 2);
    EXPECT_GT(heroes, 0);
}

TEST(PlayerReplay, APlayersReplayPlaysTheirMatchAgain) {
    Played played = PlayAsPlayer(30);
    // The window names its player's policy so; a replay plays its inputs whatever it is named.
    played.replay.policy = "player";
    // Through the file, as a saved replay is read back.
    std::string error;
    const std::optional<Replay> read = ParseReplay(WriteReplayJson(played.replay), error);
    ASSERT_TRUE(read) << error;
    SimOptions o;
    o.dataDir = BRINDLE_DATA_DIR;
    ReplayOptions(*read, o);
    MatchRunner runner(o);
    SimResult again;
    ASSERT_TRUE(runner.Run(again, error)) << error;
    EXPECT_EQ(again.replayError, "");
    // The replay's policy is the autoplay's name only; the lines after it are the match.
    const std::string a = played.text.substr(played.text.find("speed:"));
    const std::string b = runner.FormatText(again).substr(runner.FormatText(again).find("speed:"));
    EXPECT_EQ(a, b);
}

}  // namespace
