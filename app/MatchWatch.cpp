/*
 * Drives a loaded battle scene frame by frame until it is won, lost, timed out or off its replay,
 * and fills in the result. Each Step advances the world, plays the replay inputs due, asks whether
 * the match has ended and, if not, has an open level-up choice answered or kept for the player.
 * Game events arriving during the frame set flags and add event lines, which the outcome test and
 * the final Fill read. Inputs are recorded against step_, which grows only when game time does, so
 * a recorded match can be fed back as a replay. The constructor needs the battle scene already
 * loaded, and a scene change ends the watch without a result.
 */
#include "app/MatchWatch.h"

#include <algorithm>
#include <cmath>

#include "battle/Monster.h"
#include "battle/MonsterData.h"
#include "battle/SkillData.h"
#include "battle/Tower.h"
#include "core/GameData.h"
#include "core/GameEventManager.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/Widgets.h"
#include "match/GameManager.h"
#include "match/MatchTally.h"
#include "match/MonsterSpawner.h"
#include "ui/PopupManager.h"
#include "ui/VictoryPopup.h"
#include "ui/WaveClearPopup.h"

namespace brindle_app {

using namespace Quarlow::TowerDefense;
using Quarlow::UI::PopupManager;
using Quarlow::UI::PopupType;

namespace {

// Every frame advances by the same fixed amount whatever the real time taken, so inputs keyed by
// step land on the same game moment again.
constexpr float FRAME_TIME = 1.0f / 60.0f;
// Content without a match controller has nothing that opens the victory popup; the match counts
// as won this long after the boss died (the controller's own step comes 2 s after the death).
constexpr double VICTORY_WITHOUT_CONTROLLER = 5;
// A pause that nothing here lifts (a popup the sim does not know) is closed after this many
// frames, so that every run ends.
constexpr int MAX_PAUSED_FRAMES = 600;

// T has to be named at the call: MatchWatch derives from several GameEventListener bases, so it
// could not be deduced, and naming it picks the base that the pointer converts to.
template <class T>
void Listen(GameEventListener<T>* self) {
    GameEventManager::AddListener<T>(self);
}
template <class T>
void Unlisten(GameEventListener<T>* self) {
    GameEventManager::RemoveListener<T>(self);
}

}  // namespace

// Keeps references to the world and the options, so both must outlive the watch.
MatchWatch::MatchWatch(engine::World& world, SimPolicy* policy, const SimOptions& options)
    : world_(world), policy_(policy), options_(options) {
    Listen<MonsterKilledEvent>(this);
    Listen<BossKilledEvent>(this);
    Listen<TowerLossHealthEvent>(this);
    Listen<IsOutOfExtraTimeEvent>(this);
    Listen<BossEncounterUIEvent>(this);
    Listen<PlayerTowerDestroyedEvent>(this);
    spawner_ = world_.FindObjectOfType<MonsterSpawner>(true);
    // Called for its side effect: if the scene has no tally, one is created and begun now, so the
    // clock starts with the watch and not at the first event.
    Tally();
    nextProgress_ = MatchRunner::PROGRESS_PERIOD;
    // The match's objects go with its scene: a scene change (the player left for the menu, or
    // started another match) ends the watch before anything of the old scene is read again.
    sceneListener_ = world_.scenes().AddActiveSceneChangedListener(
        [this](const std::string&, const std::string&) { left_ = true; });
}

// Undoes each registration of the constructor, since the event manager and the scene listener both
// hold a pointer to this object.
MatchWatch::~MatchWatch() {
    world_.scenes().RemoveActiveSceneChangedListener(sceneListener_);
    Unlisten<MonsterKilledEvent>(this);
    Unlisten<BossKilledEvent>(this);
    Unlisten<TowerLossHealthEvent>(this);
    Unlisten<IsOutOfExtraTimeEvent>(this);
    Unlisten<BossEncounterUIEvent>(this);
    Unlisten<PlayerTowerDestroyedEvent>(this);
}

// Finds the tally on first use and caches it in a weak reference; if the object goes away, the
// next call searches again. The cache is mutable so that const readers such as Now can fill it.
MatchTally& MatchWatch::Tally() const {
    if (MatchTally* tally = tally_.Get()) return *tally;
    tally_ = world_.FindObjectOfType<MatchTally>(true);
    // A scene built some other way than the battle builder: the match starts here.
    if (!tally_) {
        tally_ = engine::GameObject::Create("MatchTally")->AddComponent<MatchTally>();
        tally_->Begin();
    }
    return *tally_;
}

double MatchWatch::Now() const {
    return Tally().Seconds();
}

void MatchWatch::Note(const std::string& text) {
    if (!options_.keepEvents) return;
    events_.push_back(FormatSeconds(Now()) + " " + text);
}

// Prefers the tower the spawner refers to and searches the world otherwise. The result may be
// null, and callers check for that.
Tower* MatchWatch::FindTower() const {
    if (spawner_ && spawner_->towerBase) return spawner_->towerBase.Get();
    return world_.FindObjectOfType<Tower>(true);
}

void MatchWatch::OnEvent(MonsterKilledEvent e) {
    const Monster* m = e.killedCharacter;
    const MonsterData* data = m ? m->monsterData : nullptr;
    Note("kill " + std::to_string(data ? data->MonsterId : 0) + (m && m->IsBoss() ? " boss" : ""));
}

void MatchWatch::OnEvent(BossKilledEvent) {
    // Only the first boss death sets the time; later ones add an event line but do not restart the
    // wait in Outcome.
    if (bossKilledAt_ < 0) bossKilledAt_ = Now();
    Note("boss_killed");
}

void MatchWatch::OnEvent(TowerLossHealthEvent) {
    // Read only by Fill, where a hit costs one star if no victory popup supplies the count.
    towerHit_ = true;
}

void MatchWatch::OnEvent(IsOutOfExtraTimeEvent) {
    outOfTime_ = true;
    Note("boss_timer_out");
}

void MatchWatch::OnEvent(BossEncounterUIEvent e) {
    Note("boss_spawn " + std::to_string(e.Boss ? e.Boss->MonsterId : 0));
}

void MatchWatch::OnEvent(PlayerTowerDestroyedEvent) {
    towerFallen_ = true;
    Note("tower_fallen");
}

// The order decides ties: a victory popup on show wins even if the tower has also fallen. The last
// test covers campaign and tutorial matches without a GameManager: a boss killed at 300.00 s gives
// "won" from 305.00 s on. Endless matches are left out of it, so a dead boss does not end them.
std::string MatchWatch::Outcome() const {
    const PopupManager* popups = PopupManager::Instance.Get();
    if (popups && popups->IsPopupShown(PopupType::Victory)) return "won";
    if (towerFallen_ || (popups && popups->IsPopupShown(PopupType::Lose))) return "lost";
    if (const Tower* tower = FindTower(); tower && tower->isDestroyed) return "lost";
    const bool campaign = options_.mode != SimOptions::Mode::Endless;
    if (campaign && !GameManager::Instance && bossKilledAt_ >= 0 &&
        Now() - bossKilledAt_ >= VICTORY_WITHOUT_CONTROLLER)
        return "won";
    return "";
}

std::vector<SimOffer> MatchWatch::ReadOffers() const {
    using Quarlow::UI::WaveClearPopup;
    const WaveClearPopup* popup = world_.FindObjectOfType<WaveClearPopup>();
    std::vector<SimOffer> offers;
    // One walk over the buttons for all the cards; each card is the first button of its name.
    const std::vector<engine::Button*> buttons = world_.FindObjectsOfType<engine::Button>();
    for (std::size_t i = 0; i < static_cast<std::size_t>(WaveClearPopup::BUTTON_COUNT); ++i) {
        const std::string name = WaveClearPopup::ButtonName(i);
        const auto found = std::find_if(buttons.begin(), buttons.end(), [&](engine::Button* b) {
            return b->gameObject()->name() == name;
        });
        engine::Button* button = found != buttons.end() ? *found : nullptr;
        // Cards that cannot be pressed are skipped, so a position in the returned list need not be
        // the card's index: if card 0 is not pressable, offers[0] is card 1. Name and skill are
        // both taken by the card index i, which keeps them paired.
        if (!button || !button->CanPress()) continue;
        offers.push_back({name, popup ? popup->OfferAt(i) : nullptr});
    }
    return offers;
}

// The next input must be a pick recorded for exactly this step. It is consumed only on a match; on
// a mismatch nextInput_ stays put and the error ends the match.
bool MatchWatch::ReplayedPick(SimResult& result, std::string& button) {
    const std::vector<SimInput>& inputs = *options_.replay;
    if (nextInput_ >= inputs.size() || inputs[nextInput_].kind != "pick" ||
        inputs[nextInput_].step != step_) {
        result.replayError = "a level-up choice opened at " + FormatSeconds(Now()) + " s (step " +
                             std::to_string(step_) + ") where the replay has none";
        return false;
    }
    button = inputs[nextInput_++].button;
    return true;
}

// The step is what a replay is matched on; the time is stored beside it but not consulted when
// inputs are played back. Replayed inputs are recorded again too, so the result holds what was
// done in this run.
void MatchWatch::RecordInput(const std::string& kind, const std::string& button, int skillId,
                             int speed, SimResult& result) {
    SimInput input;
    input.step = step_;
    input.time = Now();
    input.kind = kind;
    input.button = button;
    input.skillId = skillId;
    input.speed = speed;
    result.inputs.push_back(std::move(input));
}

namespace {

// Counts as speed 1 when there is no game data.
int CurrentSpeed() {
    const GameData* data = GameData::Instance.Get();
    return data && data->CurrentGameSpeed == GameSpeed::x2 ? 2 : 1;
}

}  // namespace

void MatchWatch::PressSpeed(SimResult& result) {
    // The player's own press of the speed switch, once the HUD has started.
    if (!engine::UiQuery::PressButton("SpeedButton"))
        if (GameData* data = GameData::Instance.Get()) data->SetGameSpeed(GameSpeed::x2);
    RecordInput("speed", "", 0, 2, result);
}

bool MatchWatch::PlayDueInputs(SimResult& result) {
    const std::vector<SimInput>& inputs = *options_.replay;
    PopupManager* popups = PopupManager::Instance.Get();
    const bool choiceOpen = popups && popups->IsPopupShown(PopupType::WaveClear);
    bool answered = false;
    // Equality is enough because step_ grows by at most one per frame and this runs on every frame
    // of a replay. Several inputs can share a step, for instance a speed press followed by a pick.
    while (nextInput_ < inputs.size() && inputs[nextInput_].step == step_) {
        const SimInput& in = inputs[nextInput_];
        if (in.kind == "speed") {
            ++nextInput_;
            engine::UiQuery::PressButton("SpeedButton");
            // The switch toggles; what the player ended on is what counts.
            if (CurrentSpeed() != in.speed)
                if (GameData* data = GameData::Instance.Get())
                    data->SetGameSpeed(in.speed == 2 ? GameSpeed::x2 : GameSpeed::x1);
            RecordInput("speed", "", 0, in.speed, result);
        } else if (in.kind == "hero") {
            ++nextInput_;
            // Unlike the speed switch there is no fallback: a skill that cannot be pressed here
            // means the match has diverged from the recording.
            if (!engine::UiQuery::PressButton("ActiveSkillButton")) {
                result.replayError = "the replay presses the hero's skill at " +
                                     FormatSeconds(Now()) + " s, where it cannot be pressed";
                return false;
            }
            RecordInput("hero", "ActiveSkillButton", 0, 0, result);
        } else {
            // One answer a frame: a choice still on show after it is the next level-up's.
            if (answered) break;
            if (!choiceOpen) {
                result.replayError = "the replay answers a level-up choice at " +
                                     FormatSeconds(Now()) + " s (step " + std::to_string(step_) +
                                     "), where none is open";
                return false;
            }
            answered = true;
            AnswerLevelUp(result);
            // AnswerLevelUp returns nothing, so its failure is read from the error text.
            if (!result.replayError.empty()) return false;
        }
    }
    // Reaching this with no answer given means the next input is not due at this step, so
    // ReplayedPick fails here and writes the error about an unexpected choice.
    if (choiceOpen && !answered && popups->IsPopupShown(PopupType::WaveClear)) {
        std::string none;
        return ReplayedPick(result, none);
    }
    return true;
}

// Settles one level-up choice for both the policy and the replay. The offers are read before any
// button is pressed, because the press may take the cards away. A replay mismatch returns early,
// leaving no pick or input recorded.
void MatchWatch::AnswerLevelUp(SimResult& result) {
    Tower* tower = FindTower();
    SimPick pick;
    pick.time = Now();
    pick.towerLevel = tower ? tower->CurrentLevel() : 0;
    std::vector<SimOffer> offers = ReadOffers();
    for (const SimOffer& o : offers) pick.offered.push_back(o.skill ? o.skill->SkillId : 0);
    std::string replayed;
    if (options_.replay && !ReplayedPick(result, replayed)) return;
    const SimOffer* chosen = nullptr;
    if (options_.replay) {
        for (const SimOffer& o : offers)
            if (o.button == replayed) chosen = &o;
        // An empty replayed button is valid: it stands for a choice closed unanswered, so chosen
        // stays null and the popup is closed below.
        if (!chosen && !replayed.empty()) {
            result.replayError = "the replay presses " + replayed + " at " + FormatSeconds(Now()) +
                                 " s, which this level-up choice does not offer";
            return;
        }
    } else if (!offers.empty() && policy_) {
        // Skipped when the maximum is 0, which avoids a division by zero and keeps the previous
        // fraction. With 150 of 200 health the policy sees 0.75.
        if (tower && tower->towerStats.MaxHealth > 0)
            context_.towerHealthFraction = static_cast<float>(tower->towerStats.Health) /
                                           static_cast<float>(tower->towerStats.MaxHealth);
        context_.towerLevel = pick.towerLevel;
        // The policy must return an index into offers, not a card index. It is not asked when the
        // list is empty.
        chosen = &offers[policy_->Choose(offers, context_)];
    }
    bool taken = false;
    // A press that fails counts as no pick: the recorded button is empty and the popup is closed,
    // which a replay then repeats.
    if (chosen && engine::UiQuery::PressButton(chosen->button)) {
        taken = pick.taken = true;
        context_.picked.push_back(chosen->skill);
        pick.skillId = chosen->skill ? chosen->skill->SkillId : 0;
        pick.skillName = chosen->skill ? chosen->skill->SkillName : chosen->button;
    }
    RecordInput("pick", taken ? chosen->button : "", pick.skillId, 0, result);
    PopupManager* popups = PopupManager::Instance.Get();
    // No choice to make: closed unanswered, as a player with nothing to take would. After a pick
    // a choice still on show is the next level-up's, answered on the next frame.
    if (!taken && popups && popups->IsPopupShown(PopupType::WaveClear)) popups->CloseAllPopup();
    std::string line = "level_up " + std::to_string(pick.towerLevel) + " ";
    line += taken ? "pick " + std::to_string(pick.skillId) : std::string("no offer");
    Note(line);
    result.picks.push_back(std::move(pick));
}

// Applies only while a player is answering; policy and replay runs record their own inputs. The
// speed is read at the moment of the call, so the caller must report the press after the switch
// has acted. Cards are looked up in openOffers_, filled by the last Step, and a button not found
// there is ignored.
void MatchWatch::Pressed(const std::string& button, SimResult& result) {
    if (ended_ || policy_ || options_.replay) return;
    if (button == "SpeedButton") {
        RecordInput("speed", "", 0, CurrentSpeed(), result);
    } else if (button == "ActiveSkillButton") {
        RecordInput("hero", button, 0, 0, result);
    } else {
        for (const SimOffer& o : openOffers_) {
            if (o.button != button) continue;
            Tower* tower = FindTower();
            SimPick pick;
            pick.time = Now();
            pick.towerLevel = tower ? tower->CurrentLevel() : 0;
            for (const SimOffer& other : openOffers_)
                pick.offered.push_back(other.skill ? other.skill->SkillId : 0);
            pick.taken = true;
            pick.skillId = o.skill ? o.skill->SkillId : 0;
            pick.skillName = o.skill ? o.skill->SkillName : o.button;
            RecordInput("pick", button, pick.skillId, 0, result);
            Note("level_up " + std::to_string(pick.towerLevel) + " pick " +
                 std::to_string(pick.skillId));
            result.picks.push_back(std::move(pick));
            // Cleared so that reporting the same card again before the next Step adds no second
            // pick. It must come after the last use of o, which refers into this list, and the
            // loop must be left at once.
            openOffers_.clear();
            return;
        }
    }
}

// The line carries the scheduled mark, not the current time, so it reads t=10.00s even if the
// frame ended slightly later. It goes into events_ directly because Note would put a second time
// in front.
void MatchWatch::Progress(double mark) {
    const Tower* tower = FindTower();
    std::string line = "t=" + FormatSeconds(mark) + "s";
    if (tower)
        line += " tower_level=" + std::to_string(tower->CurrentLevel()) +
                " hp=" + std::to_string(tower->towerStats.Health) + "/" +
                std::to_string(tower->towerStats.MaxHealth);
    line += " kills=" + std::to_string(Tally().Kills());
    line += " gold=" + std::to_string(Tally().Gold());
    if (spawner_) {
        line += " waves=" + std::to_string(spawner_->WavesStarted()) + "/" +
                std::to_string(spawner_->WavesPerPass());
        if (options_.mode == SimOptions::Mode::Endless)
            line += " pass=" + std::to_string(spawner_->CurrentPass() + 1);
    }
    line += " field=" + std::to_string(world_.FindObjectsOfType<Monster>().size());
    if (options_.keepEvents) events_.push_back(line);
    if (options_.onProgress) options_.onProgress(line);
}

void MatchWatch::Play(double maxSeconds, SimResult& result) {
    while (!Step(maxSeconds, result)) {
    }
}

// Later calls after the end return true without running a frame. The left_ test has to follow the
// frame directly, since spawner_ is a plain pointer into the old scene.
bool MatchWatch::Step(double maxSeconds, SimResult& result) {
    if (ended_) return true;
    // A second limit, in frames, for matches whose clock stands still. For 1200 s it is 72000
    // frames doubled plus 1000, so 145000; paused frames count towards it as well.
    const std::uint64_t maxFrames =
        static_cast<std::uint64_t>(std::ceil(maxSeconds / FRAME_TIME)) * 2 + 1000;
    const double before = engine::Time::time();
    world_.Frame(FRAME_TIME);
    if (left_) {
        ended_ = true;
        return true;
    }
    // Must happen before any input is played or recorded this frame, so that recording and replay
    // number the steps alike.
    if (engine::Time::time() > before) ++step_;
    std::string outcome;
    if (options_.replay) {
        // A replay error skips the Outcome test but still runs through the ending below, so the
        // result is filled up to the point of divergence.
        if (!PlayDueInputs(result)) outcome = "replay_error";
    } else if (policy_ && !speedSet_) {
        speedSet_ = true;
        if (options_.speed >= 2) PressSpeed(result);
    }
    speedSet_ = true;
    // lastPass_ starts at 0, so the first pass gets no line; moving to index 1 notes "pass 2".
    if (spawner_ && spawner_->CurrentPass() != lastPass_) {
        lastPass_ = spawner_->CurrentPass();
        Note("pass " + std::to_string(lastPass_ + 1));
    }
    // A loop, so that a frame crossing more than one mark still yields a line for each.
    while ((options_.keepEvents || options_.onProgress) && Now() >= nextProgress_) {
        Progress(nextProgress_);
        nextProgress_ += MatchRunner::PROGRESS_PERIOD;
    }
    if (outcome.empty()) outcome = Outcome();
    // Tested after Outcome, so a match decided on the very frame the time runs out keeps its real
    // result.
    if (outcome.empty() && (Now() >= maxSeconds || frame_ >= maxFrames)) outcome = "timeout";
    if (outcome.empty()) {
        PopupManager* popups = PopupManager::Instance.Get();
        const bool choiceOpen = popups && popups->IsPopupShown(PopupType::WaveClear);
        if (choiceOpen) {
            if (policy_ && !options_.replay) AnswerLevelUp(result);
            // The player answers in their own time; what is on offer is kept for the record.
            if (!policy_ && !options_.replay) openOffers_ = ReadOffers();
            pausedFrames_ = 0;
        } else if (engine::Time::timeScale() == 0 && (policy_ || options_.replay)) {
            if (++pausedFrames_ >= MAX_PAUSED_FRAMES) {
                Note("unknown pause closed");
                if (popups) popups->CloseAllPopup();
                // Closing the popups may already have restored the time scale; it is forced only
                // if the game still stands.
                if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
                pausedFrames_ = 0;
            }
        } else {
            pausedFrames_ = 0;
        }
    }
    ++frame_;
    if (outcome.empty()) return false;
    // An earlier replay error is kept, as it tells where the divergence began. With 10 inputs and
    // nextInput_ at 8, the message reports 2 not played.
    if (options_.replay && result.replayError.empty() && nextInput_ < options_.replay->size())
        result.replayError = "the match ended at " + FormatSeconds(Now()) + " s with " +
                             std::to_string(options_.replay->size() - nextInput_) +
                             " of the replay's inputs not played";
    // The order matters: Fill reads the outcome to award stars and copies events_, so both the
    // outcome and the "end" line must be in place first.
    result.outcome = outcome;
    Note("end " + outcome);
    Fill(result);
    ended_ = true;
    return true;
}

// Fills the totals once, at the end. Damage entries are appended, as picks and inputs are during
// the match, so the caller should pass in a fresh result.
void MatchWatch::Fill(SimResult& result) const {
    const MatchStats stats = Tally().Snapshot();
    result.matchSeconds = stats.seconds;
    result.kills = stats.kills;
    const bool won = result.outcome == "won";
    // The victory popup shows the controller's count; without one: a star for the win, one for a
    // tower never hit, one for the boss within its countdown, none in the tutorial.
    const auto* victory = world_.FindObjectOfType<Quarlow::UI::VictoryPopup>();
    if (won && victory) {
        result.stars = victory->victoryStar;
    } else if (won && options_.mode == SimOptions::Mode::Campaign) {
        // A win with the tower hit but the boss beaten in time gives 1 + 0 + 1 = 2 stars.
        result.stars = 1 + (towerHit_ ? 0 : 1) + (outOfTime_ ? 0 : 1);
    }
    result.towerLevel = stats.towerLevel;
    if (const Tower* tower = FindTower()) {
        // A final blow can take health below zero; the result reports 0 then.
        result.towerHealth = std::max(0, tower->towerStats.Health);
        result.towerMaxHealth = tower->towerStats.MaxHealth;
    }
    result.gold = stats.gold;
    if (spawner_ && options_.mode == SimOptions::Mode::Endless)
        result.passes = spawner_->CurrentPass() + 1;
    result.events = events_;
    for (const SourceStats& source : stats.sources) {
        SimDamage d;
        d.source = source.source;
        d.name = source.name;
        d.damage = source.damage;
        d.hits = source.hits;
        d.kills = source.kills;
        result.damage.push_back(std::move(d));
    }
}

}  // namespace brindle_app
