/*
 * Drives the running game through a scripted list of screens and records each one as a layout
 * check and a picture. ReadScreenWalk turns the JSON script into WalkScreen entries, and the
 * caller then calls Advance once per drawn frame. Advance passes the current step to Act, which
 * finishes it, asks to be tried again next frame, or fails it. After the last step the screen gets
 * a few frames to settle, Take requests the capture, and the capture's callback moves on to the
 * next screen. A failed step gives up its screen but not the walk.
 */
#include "app/ScreenWalk.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <sstream>
#include <utility>

#include "app/GameSession.h"
#include "battle/FightViews.h"
#include "battle/MonsterData.h"
#include "battle/Tower.h"
#include "core/Events.h"
#include "core/ItemType.h"
#include "core/StageData.h"
#include "core/StaticValue.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/ui/LiveLayout.h"
#include "engine/ui/Widgets.h"
#include "ui/PopupManager.h"
#include "ui/PopupType.h"

namespace brindle_app {

using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

namespace {

// Drawn frames a waiting step may take (about ten seconds), and the frames a screen is given to
// settle (layout groups arrange, texts follow their values) before its picture. Slides and timers
// are the walk's own `run` steps.
constexpr int MAX_WAIT_FRAMES = 600;
constexpr int SETTLE_FRAMES = 4;
// Game seconds `play` may run before it gives up.
constexpr float MAX_PLAY_SECONDS = 400;

// Looks the name up among the pairs DescribeEnum lists for E. The match is exact, including case,
// and an unknown name gives nullopt so that the caller can word the error.
template <class E>
std::optional<E> EnumByName(const std::string& name) {
    for (const auto& [n, v] : DescribeEnum(E{}).values)
        if (n == name) return v;
    return std::nullopt;
}

// An empty `parent` accepts any position in the tree; otherwise only the immediate parent's name
// is compared, and a root object does not match.
bool Matches(const engine::GameObject& object, const std::string& name, const std::string& parent) {
    return object.activeInHierarchy() && object.name() == name &&
           (parent.empty() || (object.parent() && object.parent()->name() == parent));
}

// Depth first, returning the first match. An inactive object ends the search of its branch, since
// nothing below it can be active in the hierarchy.
const engine::GameObject* FindShown(const engine::GameObject& object, const std::string& name,
                                    const std::string& parent) {
    if (!object.activeInHierarchy()) return nullptr;
    if (Matches(object, name, parent)) return &object;
    for (const auto& child : object.children())
        if (const engine::GameObject* found = FindShown(*child, name, parent)) return found;
    return nullptr;
}

// An active object named "Name" or "Parent/Name" in the active or the persistent scene.
bool Shown(engine::World& world, const std::string& path) {
    // Splits at the last slash: "Popup/Close" looks for an object "Close" directly under "Popup",
    // while plain "Close" is found under any parent.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash);
    for (engine::Scene* scene : {&world.activeScene(), &world.persistentScene()})
        for (const auto& root : scene->roots())
            if (FindShown(*root, name, parent)) return true;
    return false;
}

}  // namespace

// On an error `out` may hold the screens read before the bad one, so use it only when the returned
// text is empty.
std::string ReadScreenWalk(const std::string& text, std::vector<WalkScreen>& out) {
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "the walk is not JSON";
    // The order of these tests matters: operator[] on a const JSON object requires the key to
    // exist, so contains() has to come first.
    if (!doc.is_object() || !doc.contains("screens") || !doc["screens"].is_array())
        return "the walk has no \"screens\" list";
    out.clear();
    for (const nlohmann::json& s : doc["screens"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            !s.contains("steps") || !s["steps"].is_array())
            return "each screen of the walk needs a \"name\" and a \"steps\" list";
        WalkScreen screen{s["name"].get<std::string>(), {}};
        // The name becomes <name>.png inside the output folder; a slash in it would point to
        // another folder.
        if (screen.name.empty() || screen.name.find_first_of("/\\") != std::string::npos)
            return "the screen name '" + screen.name + "' cannot name a picture file";
        for (const nlohmann::json& step : s["steps"]) {
            if (!step.is_string()) return "the steps of '" + screen.name + "' must be texts";
            screen.steps.push_back(step.get<std::string>());
        }
        out.push_back(std::move(screen));
    }
    return "";
}

ScreenWalk::ScreenWalk(std::vector<WalkScreen> screens, std::string dir, LineSink line)
    : screens_(std::move(screens)), dir_(std::move(dir)), line_(std::move(line)) {}

// The message needs the current screen's name, so it is sent before NextScreen moves the index.
void ScreenWalk::Fail(const std::string& why) {
    ++failures_;
    line_("walk " + screens_[screen_].name + " failed: " + why);
    NextScreen();
}

// Clears all progress of the old screen. A leftover `waited_` would shorten the next screen's
// first wait, and a leftover `taking_` would stop Advance from doing anything.
void ScreenWalk::NextScreen() {
    ++screen_;
    step_ = 0;
    waited_ = 0;
    settling_ = taking_ = false;
}

bool ScreenWalk::Advance(GameSession& session) {
    if (taking_) return true;  // the picture asked for is taken after this frame is drawn
    // Steps that finish at once run one after another in the same call; only a waiting step gives
    // the frame back. A failure also stays in the loop and starts the next screen right away.
    while (screen_ < screens_.size() && !settling_) {
        const WalkScreen& screen = screens_[screen_];
        if (step_ == screen.steps.size()) {
            settling_ = true;
            waited_ = 0;
            break;
        }
        std::string why;
        const Result r = Act(session, screen.steps[step_], why);
        if (r == Result::Fail) {
            Fail("'" + screen.steps[step_] + "': " + why);
            continue;
        }
        if (r == Result::Wait) {
            // A step may wait 600 times; the 601st unsuccessful try fails it. The count restarts
            // whenever a step is done.
            if (++waited_ > MAX_WAIT_FRAMES) {
                Fail("'" + screen.steps[step_] + "' did not happen in " +
                     std::to_string(MAX_WAIT_FRAMES) + " frames");
                continue;
            }
            return true;
        }
        ++step_;
        waited_ = 0;
    }
    // Reached once the last screen is taken or given up. The caller should stop calling after
    // false, as another call would send the summary again.
    if (screen_ >= screens_.size()) {
        line_("walk done: " + std::to_string(screens_.size()) + " screens, " +
              std::to_string(failures_) + " failed");
        return false;
    }
    // `waited_` is 0 when settling begins, and the same call raises it to 1. Calls one to three
    // return and let the frame be drawn; the fourth reaches 4 and takes the picture.
    if (++waited_ < SETTLE_FRAMES) return true;
    Take(session);
    return true;
}

// Layout problems are reported line by line but do not count as failures; here only a failed
// capture raises `failures_`.
void ScreenWalk::Take(GameSession& session) {
    engine::World& world = session.world();
    engine::Screen& screen = world.System<engine::Screen>();
    const std::string& name = screens_[screen_].name;
    const std::vector<engine::content::Problem> problems =
        engine::CheckLiveLayout(world, {screen.width(), screen.height()}, name);
    for (const engine::content::Problem& p : problems)
        line_("walk " + name + " layout: " + p.pointer + ": " + p.message);
    line_("walk " + name + " layout " +
          (problems.empty() ? std::string("ok") : std::to_string(problems.size()) + " problems"));
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const std::string path = (std::filesystem::path(dir_) / (name + ".png")).string();
    // Set before the request, so that a callback that ran at once could still clear it through
    // NextScreen. Set afterwards, it could stay true and the walk would never go on.
    taking_ = true;
    // The lambda owns copies of the name and path but keeps a bare `this`, so the ScreenWalk must
    // stay alive until the capture has answered. NextScreen runs on success and failure alike,
    // because Advance idles until then.
    screen.RequestCapture(path, [this, name, path](bool ok, const std::string& error) {
        line_("walk " + name + (ok ? " shot " + path : " shot failed: " + error));
        if (!ok) ++failures_;
        NextScreen();
    });
}

// Wait means the same step is run again on the next frame, so a verb may return it only while it
// has had no effect yet. On Fail, `why` holds the reason that Advance reports.
ScreenWalk::Result ScreenWalk::Act(GameSession& session, const std::string& step,
                                   std::string& why) {
    using namespace Quarlow::TowerDefense;
    engine::World& world = session.world();
    std::istringstream words(step);
    std::string verb, arg;
    words >> verb;
    // The argument is the whole rest of the line, so names with spaces work: "press Big Button"
    // gives "Big Button". Without an argument it stays empty.
    std::getline(words >> std::ws, arg);
    PopupManager* popups = PopupManager::Instance.Get();
    // A scene may have no PopupManager. Only the verbs that need one call this, so the others
    // still work there.
    auto needPopups = [&] {
        if (!popups) why = "no popups in the scene " + world.scenes().activeSceneName();
        return popups != nullptr;
    };

    if (verb == "scene")
        return world.scenes().activeSceneName() == arg ? Result::Done : Result::Wait;
    if (verb == "until") return Shown(world, arg) ? Result::Done : Result::Wait;
    if (verb == "press") return engine::UiQuery::PressButton(arg) ? Result::Done : Result::Wait;
    if (verb == "load") {
        world.scenes().LoadScene(arg);
        return Result::Done;
    }
    if (verb == "run") {
        float seconds = 0;
        // Text that is no number leaves `seconds` at 0, which the range test refuses. The negated
        // form of that test also refuses NaN, which stof can return.
        try {
            seconds = std::stof(arg);
        } catch (...) {
        }
        if (!(seconds > 0 && seconds <= MAX_PLAY_SECONDS)) {
            why = "a number of game seconds";
            return Result::Fail;
        }
        // All these frames run inside one Advance call, so none is drawn. The popup manager is
        // fetched anew each time because a frame may change the scene, and an open WaveClear popup
        // is closed before the game moves on.
        for (float t = 0; t < seconds; t += GameSession::FRAME_TIME) {
            if (PopupManager* open = PopupManager::Instance.Get();
                open && open->IsPopupShown(PopupType::WaveClear))
                open->CloseAllPopup();
            world.Frame(GameSession::FRAME_TIME);
        }
        return Result::Done;
    }
    if (verb == "menu") {
        why = session.OpenMainMenu();
        return why.empty() ? Result::Done : Result::Fail;
    }
    if (verb == "match") {
        MatchChoice choice;
        if (arg == "endless") {
            choice.mode = GameMode::Endless;
        } else if (arg == "tutorial") {
            choice.scene = STATIC_VALUE::TUTORIAL_SCENE;
        } else {
            int level = 0;
            try {
                level = std::stoi(arg);
            } catch (...) {
            }
            if (level < 1) {
                why = "a level from 1 or 'endless'";
                return Result::Fail;
            }
            // Scripts count levels from 1 across all stages, while MatchChoice counts both from 0.
            // If a stage had 10 levels, level 23 would become stage 2, level 2.
            choice.stage = (level - 1) / StageData::LEVELS_PER_STAGE;
            choice.level = (level - 1) % StageData::LEVELS_PER_STAGE;
        }
        why = session.StartMatch(choice);
        return why.empty() ? Result::Done : Result::Fail;
    }
    if (verb == "popup") {
        const std::optional<PopupType> type = EnumByName<PopupType>(arg);
        if (!type) {
            why = "no popup type " + arg;
            return Result::Fail;
        }
        if (!needPopups()) return Result::Fail;
        popups->OpenPopupEnum(*type, true);
        return Result::Done;
    }
    if (verb == "outofstuff") {
        const std::optional<ItemType> item = EnumByName<ItemType>(arg);
        if (!item) {
            why = "no item " + arg;
            return Result::Fail;
        }
        if (!needPopups()) return Result::Fail;
        popups->OpenOutOfStuffPopup(*item, true);
        return Result::Done;
    }
    if (verb == "endless" || verb == "levelup" || verb == "close") {
        if (!needPopups()) return Result::Fail;
        if (verb == "endless") popups->OpenEndLessPopup();
        if (verb == "levelup") popups->OpenLevelUpChoice();
        if (verb == "close") popups->CloseAllPopup();
        return Result::Done;
    }
    if (verb == "boss" || verb == "newmonster") {
        MonsterData* kind = session.content().Get<MonsterData>(arg);
        if (!kind) {
            why = "no monster " + arg;
            return Result::Fail;
        }
        if (verb == "boss")
            BossEncounterUIEvent::Trigger(kind);
        else
            NewMonsterUIEvent::Trigger(kind);
        return Result::Done;
    }
    if (verb == "win") {
        BossKilledEvent::Trigger();
        return Result::Done;
    }
    if (verb == "lose") {
        Tower* tower = world.FindObjectOfType<Tower>();
        if (!tower) {
            why = "no tower on the field";
            return Result::Fail;
        }
        tower->Attacked(1000000);
        return Result::Done;
    }
    if (verb == "play") {
        // Shown is tested before the first frame, so an object already on show finishes the step
        // without playing. Time is counted in game seconds, not real ones.
        for (float t = 0; t < MAX_PLAY_SECONDS; t += GameSession::FRAME_TIME) {
            if (Shown(world, arg)) return Result::Done;
            if (popups && popups->IsPopupShown(PopupType::WaveClear)) popups->CloseAllPopup();
            world.Frame(GameSession::FRAME_TIME);
            // Read again after every frame, since the frame may have replaced or removed the
            // manager and the old pointer must not be used.
            popups = PopupManager::Instance.Get();
        }
        why = arg + " did not show in " + std::to_string(static_cast<int>(MAX_PLAY_SECONDS)) +
              " s of play";
        return Result::Fail;
    }
    // Reached by every unknown verb, and by an empty step, whose verb is empty.
    why = "no action '" + verb + "'";
    return Result::Fail;
}

}  // namespace brindle_app
