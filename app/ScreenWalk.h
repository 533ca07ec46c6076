#pragma once

#include <functional>
#include <string>
#include <vector>

namespace brindle_app {

class GameSession;

// One screen of a walk: what brings it up, one action a line ("press SettingButton").
struct WalkScreen {
    std::string name;
    std::vector<std::string> steps;
};

// Reads a walk: {"screens": [{"name": "settings", "steps": ["menu", "press SettingButton"]}]}.
// Empty on success, else what is wrong with it.
std::string ReadScreenWalk(const std::string& text, std::vector<WalkScreen>& out);

// Brings up each screen of a walk in turn in the running game, then checks the layout of the
// widgets on show and asks for a picture of the frame (DIR/<name>.png). The actions:
//   load NAME           load the scene NAME
//   scene NAME          wait (drawn frames) until the scene NAME is the active one
//   menu                open the main menu
//   match N|endless|tutorial  start campaign level N (from 1), the endless mode or the tutorial
//   press BUTTON        press the button once it can be pressed
//   popup TYPE          open the popup of that type (Setting, Shop, ...) over nothing else
//   outofstuff ITEM     the popup that says the player lacks ITEM (energy, gem, gold)
//   endless             the endless mode's locked notice
//   levelup             the level-up choice
//   close               close every popup
//   boss ID | newmonster ID  the banner of the boss | the new monster kind ID arrives
//   win | lose          the boss falls | the tower falls
//   play OBJECT         play on (game frames, not drawn) until OBJECT shows; level-up choices
//                       are closed unanswered on the way
//   run SECONDS         play on that long, closing level-up choices the same way
//   until OBJECT        wait (drawn frames) until OBJECT shows
// OBJECT is a name or "Parent/Name". Each line of progress goes to `line` as "walk <screen> ...".
class ScreenWalk {
public:
    using LineSink = std::function<void(const std::string&)>;

    ScreenWalk(std::vector<WalkScreen> screens, std::string dir, LineSink line);

    // Once per drawn frame, after the game's frames and before drawing; false once the walk is
    // over (every screen taken or given up).
    bool Advance(GameSession& session);
    int failures() const { return failures_; }

private:
    enum class Result { Done, Wait, Fail };
    Result Act(GameSession& session, const std::string& step, std::string& why);
    void Fail(const std::string& why);
    void NextScreen();
    void Take(GameSession& session);

    std::vector<WalkScreen> screens_;
    std::string dir_;
    LineSink line_;
    std::size_t screen_ = 0, step_ = 0;
    int waited_ = 0;  // drawn frames spent on the current step or settling
    bool settling_ = false, taking_ = false;
    int failures_ = 0;
};

}  // namespace brindle_app
