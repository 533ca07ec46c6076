#include "app/MatchWatch.h"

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

constexpr float FRAME_TIME = 1.0f / 60.0f;
// Content without a match controller has nothing that opens the victory popup; the match counts
// as won this long after the boss died (the controller's own step comes 2 s after the death).
constexpr double VICTORY_WITHOUT_CONTROLLER = 5;
// A pause that nothing here lifts (a popup the sim does not know) is closed after this many
// frames, so that every run ends.
constexpr int MAX_PAUSED_FRAMES = 600;

template <class T>
void Listen(GameEventListener<T>* self) {
    GameEventManager::AddListener<T>(self);
}
template <class T>
void Unlisten(GameEventListener<T>* self) {
    GameEventManager::RemoveListener<T>(self);
}

}  // namespace

MatchWatch::MatchWatch(engine::World& world, SimPolicy& policy, const SimOptions& options)
    : world_(world), policy_(policy), options_(options) {
    Listen<MonsterKilledEvent>(this);
    Listen<BossKilledEvent>(this);
    Listen<TowerLossHealthEvent>(this);
    Listen<IsOutOfExtraTimeEvent>(this);
    Listen<BossEncounterUIEvent>(this);
    Listen<PlayerTowerDestroyedEvent>(this);
    spawner_ = world_.FindObjectOfType<MonsterSpawner>(true);
    Tally();
}

MatchWatch::~MatchWatch() {
    Unlisten<MonsterKilledEvent>(this);
    Unlisten<BossKilledEvent>(this);
    Unlisten<TowerLossHealthEvent>(this);
    Unlisten<IsOutOfExtraTimeEvent>(this);
    Unlisten<BossEncounterUIEvent>(this);
    Unlisten<PlayerTowerDestroyedEvent>(this);
}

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
    events_.push_back(FormatSeconds(Now()) + " " + text);
}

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
    if (bossKilledAt_ < 0) bossKilledAt_ = Now();
    Note("boss_killed");
}

void MatchWatch::OnEvent(TowerLossHealthEvent) {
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
    for (std::size_t i = 0; i < static_cast<std::size_t>(WaveClearPopup::BUTTON_COUNT); ++i) {
        const std::string name = WaveClearPopup::ButtonName(i);
        engine::Button* button = engine::UiQuery::FindButton(name);
        if (!button || !button->CanPress()) continue;
        offers.push_back({name, popup ? popup->OfferAt(i) : nullptr});
    }
    return offers;
}

bool MatchWatch::ReplayedPick(SimResult& result, std::string& button) {
    const std::vector<SimInput>& inputs = *options_.replay;
    if (nextInput_ >= inputs.size() || inputs[nextInput_].kind != "pick" ||
        inputs[nextInput_].frame != frame_) {
        result.replayError = "a level-up choice opened at " + FormatSeconds(Now()) + " s (frame " +
                             std::to_string(frame_) + ") where the replay has none";
        return false;
    }
    button = inputs[nextInput_++].button;
    return true;
}

void MatchWatch::PressSpeed(SimResult& result) {
    // The player's own press of the speed switch, once the HUD has started.
    if (!engine::UiQuery::PressButton("SpeedButton"))
        if (GameData* data = GameData::Instance.Get()) data->SetGameSpeed(GameSpeed::x2);
    SimInput input;
    input.frame = frame_;
    input.time = Now();
    input.kind = "speed";
    input.speed = 2;
    result.inputs.push_back(std::move(input));
}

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
        if (!chosen && !replayed.empty()) {
            result.replayError = "the replay presses " + replayed + " at " + FormatSeconds(Now()) +
                                 " s, which this level-up choice does not offer";
            return;
        }
    } else if (!offers.empty()) {
        if (tower && tower->towerStats.MaxHealth > 0)
            context_.towerHealthFraction = static_cast<float>(tower->towerStats.Health) /
                                           static_cast<float>(tower->towerStats.MaxHealth);
        context_.towerLevel = pick.towerLevel;
        chosen = &offers[policy_.Choose(offers, context_)];
    }
    bool taken = false;
    if (chosen && engine::UiQuery::PressButton(chosen->button)) {
        taken = pick.taken = true;
        context_.picked.push_back(chosen->skill);
        pick.skillId = chosen->skill ? chosen->skill->SkillId : 0;
        pick.skillName = chosen->skill ? chosen->skill->SkillName : chosen->button;
    }
    SimInput input;
    input.frame = frame_;
    input.time = pick.time;
    input.kind = "pick";
    input.button = taken ? chosen->button : "";
    input.skillId = pick.skillId;
    result.inputs.push_back(std::move(input));
    PopupManager* popups = PopupManager::Instance.Get();
    // No choice to make: closed unanswered, as a player with nothing to take would. After a pick
    // a choice still on show is the next level-up's, answered on the next frame.
    if (!taken && popups && popups->IsPopupShown(PopupType::WaveClear)) popups->CloseAllPopup();
    std::string line = "level_up " + std::to_string(pick.towerLevel) + " ";
    line += taken ? "pick " + std::to_string(pick.skillId) : std::string("no offer");
    Note(line);
    result.picks.push_back(std::move(pick));
}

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
    events_.push_back(line);
    if (options_.onProgress) options_.onProgress(line);
}

void MatchWatch::Play(double maxSeconds, SimResult& result) {
    const std::uint64_t maxFrames =
        static_cast<std::uint64_t>(std::ceil(maxSeconds / FRAME_TIME)) * 2 + 1000;
    double nextProgress = MatchRunner::PROGRESS_PERIOD;
    int pausedFrames = 0;
    bool speedSet = options_.speed < 2;
    std::string outcome;
    for (std::uint64_t frame = 0;; ++frame) {
        frame_ = frame;
        world_.Frame(FRAME_TIME);
        if (options_.replay) {
            const std::vector<SimInput>& inputs = *options_.replay;
            while (nextInput_ < inputs.size() && inputs[nextInput_].kind == "speed" &&
                   inputs[nextInput_].frame == frame) {
                ++nextInput_;
                PressSpeed(result);
            }
        } else if (!speedSet) {
            speedSet = true;
            PressSpeed(result);
        }
        if (spawner_ && spawner_->CurrentPass() != lastPass_) {
            lastPass_ = spawner_->CurrentPass();
            Note("pass " + std::to_string(lastPass_ + 1));
        }
        while (Now() >= nextProgress) {
            Progress(nextProgress);
            nextProgress += MatchRunner::PROGRESS_PERIOD;
        }
        outcome = Outcome();
        if (!outcome.empty()) break;
        if (Now() >= maxSeconds || frame >= maxFrames) {
            outcome = "timeout";
            break;
        }
        PopupManager* popups = PopupManager::Instance.Get();
        if (popups && popups->IsPopupShown(PopupType::WaveClear)) {
            AnswerLevelUp(result);
            if (!result.replayError.empty()) {
                outcome = "replay_error";
                break;
            }
            pausedFrames = 0;
        } else if (engine::Time::timeScale() == 0) {
            if (++pausedFrames >= MAX_PAUSED_FRAMES) {
                Note("unknown pause closed");
                if (popups) popups->CloseAllPopup();
                if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
                pausedFrames = 0;
            }
        } else {
            pausedFrames = 0;
        }
    }
    if (options_.replay && result.replayError.empty() && nextInput_ < options_.replay->size())
        result.replayError = "the match ended at " + FormatSeconds(Now()) + " s with " +
                             std::to_string(options_.replay->size() - nextInput_) +
                             " of the replay's inputs not played";
    result.outcome = outcome;
    Note("end " + outcome);
    Fill(result);
}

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
        result.stars = 1 + (towerHit_ ? 0 : 1) + (outOfTime_ ? 0 : 1);
    }
    result.towerLevel = stats.towerLevel;
    if (const Tower* tower = FindTower()) {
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
