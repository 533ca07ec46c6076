/*
 * Connects the game to its analytics sink and reports the application's own life. Awake builds the
 * sink, puts it on hold and installs it for the static log functions; Start begins an availability
 * check that the next Update answers, and Update then keeps pumping the sink. Held events wait
 * until the player's record has loaded. At the end, OnDisable sends the play time, and OnDestroy
 * withdraws the sink and waits for its work to finish.
 */
#include "services/GameAnalyticsManager.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "core/GameData.h"
#include "core/PlayerResources.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Storage.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "services/Analytics.h"
#include "services/BuildSettings.h"
#include "services/GameAnalyticValue.h"

thread_local engine::WeakRef<GameAnalyticsManager> GameAnalyticsManager::Instance;

namespace {
// Awake copies this without clearing it, so a setup applies to each later manager on the thread
// until it is replaced or set to nullopt.
thread_local std::optional<GameAnalyticsManager::Setup> nextSetup;

// A string_view does not convert to std::string by itself, and the log functions take strings.
std::string S(std::string_view v) {
    return std::string(v);
}
}  // namespace

void GameAnalyticsManager::SetNextSetup(std::optional<Setup> setup) {
    nextSetup = std::move(setup);
}

void GameAnalyticsManager::Awake() {
    // A duplicate leaves before it has a sink, which is why the other callbacks first test sink_
    // for null.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());

    Setup setup;
    if (nextSetup) {
        // A given setup replaces the defaults as a whole: if its collector is empty, the build
        // settings are not asked. Only an empty data directory is still filled in below.
        setup = *nextSetup;
    } else {
        setup.dataDir = world().persistentDataPath();
        if (auto settings = BuildSettings::Current())
            setup.collector = settings->AnalyticsCollector;
    }
    if (setup.dataDir.empty()) setup.dataDir = engine::Storage::PersistentDataPath();
    clock_ = setup.clock ? setup.clock : [] { return std::chrono::system_clock::now(); };
    madeAt_ = clock_();

    AnalyticsFileSink::Options options;
    options.dataDir = setup.dataDir;
    options.collector = setup.collector;
    options.maxFileBytes = setup.maxFileBytes;
    options.clock = clock_;
    options.also = &Analytics::Recorder();
    // The last choice seen stays in force once the record is gone (the end of the run).
    options.optedOut = [seen = optOutSeen_] {
        // The flag is shared with the lambda, so it does not depend on the manager's own lifetime.
        // It starts as false, which would read as consent before a record exists; the hold below
        // covers that time.
        if (PlayerResources* player = PlayerResources::Instance.Get()) *seen = player->IsOptOut;
        return *seen;
    };
    sink_ = std::make_unique<AnalyticsFileSink>(std::move(options));
    // Must come before the sink is installed, or an event could go out before the player's opt-out
    // is known.
    sink_->Hold();
    Analytics::SetSink(sink_.get());
}

void GameAnalyticsManager::Start() {
    if (!sink_) return;
    // The check answers on the next frame, as the service's asynchronous check would.
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(sink_->FilePath()).parent_path();
    // With an error code this reports failure instead of throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    checkStatus_ = ec ? "unavailable (" + ec.message() + ")" : AVAILABLE;
    checkPending_ = true;
    // Logged whatever the check found, because the sink is already installed.
    GameAnalyticLogDesignEvent(S(GAME_ANALYTIC_VALUE::GAME_LOADING));
}

void GameAnalyticsManager::Update() {
    if (!sink_) return;
    if (checkPending_) {
        checkPending_ = false;
        if (checkStatus_ != AVAILABLE) {
            engine::Log::Error("Could not resolve all analytics dependencies: " + checkStatus_);
        } else {
            // Set before the callbacks run, so that they can already use it.
            app = sink_.get();
            ReportReady();
        }
    }
    // Runs even after a failed check: that result only decides `app` and the ready callbacks.
    // Unscaled time keeps the pump independent of the game's time scale.
    sink_->Pump(engine::Time::unscaledTime());
}

void GameAnalyticsManager::OnReady(std::function<void()> ready) {
    if (InitComplete) {
        if (ready) ready();
        return;
    }
    // Empty functions are dropped, since calling one later would throw.
    if (ready) ready_.push_back(std::move(ready));
}

void GameAnalyticsManager::ReportReady() {
    if (InitComplete) return;
    // Set before the callbacks run, so a callback that calls OnReady gets its function run at
    // once. The swap below likewise keeps the list being walked from changing.
    InitComplete = true;
    ++readyReports_;
    std::vector<std::function<void()>> waiting;
    waiting.swap(ready_);
    for (auto& r : waiting) r();
}

void GameAnalyticsManager::OnRecordLoaded() {
    if (sink_) sink_->Release();
}

std::chrono::system_clock::time_point GameAnalyticsManager::Now() const {
    // The clock is empty until Awake has chosen one.
    return clock_ ? clock_() : std::chrono::system_clock::now();
}

double GameAnalyticsManager::PlayTimeHours() const {
    // The last login time seen is remembered, so the play time can still be worked out once the
    // game data is gone.
    if (auto* game = Quarlow::TowerDefense::GameData::Instance.Get())
        if (game->LoginTime != std::chrono::system_clock::time_point{})
            loginSeen_ = game->LoginTime;
    const auto since = loginSeen_ != std::chrono::system_clock::time_point{} ? loginSeen_ : madeAt_;
    // Elapsed time: a login in the past gives a positive count of hours.
    const double hours = std::chrono::duration<double, std::ratio<3600>>(Now() - since).count();
    // 90 minutes after login gives 1.5. A login time ahead of the clock, as after the clock is set
    // back, gives 0.
    return hours > 0 ? hours : 0.0;
}

void GameAnalyticsManager::OnApplicationFocus(bool hasFocus) {
    if (!sink_) return;
    if (!hasFocus) {
        ++totalLoseFocusTime;
        return;
    }
    // Losing focus only counts; the events go out on return, so the second return after two losses
    // reports 2. The int count picks the overload with a numeric value.
    GameAnalyticLogDesignEvent(S(GAME_ANALYTIC_VALUE::GAME_BACK), S(GAME_ANALYTIC_VALUE::TOTAL),
                               totalLoseFocusTime);
    GameAnalyticLogDesignEvent(S(GAME_ANALYTIC_VALUE::GAME_BACK), S(GAME_ANALYTIC_VALUE::PLAYTIME),
                               PlayTimeHours());
}

void GameAnalyticsManager::OnDisable() {
    // Disabled once, when the run ends: the manager outlives every scene.
    if (!sink_ || ended_) return;
    // Guards against a second disable, which would send the closing play time again.
    ended_ = true;
    GameAnalyticLogDesignEvent(S(GAME_ANALYTIC_VALUE::GAME_START), S(GAME_ANALYTIC_VALUE::PLAYTIME),
                               PlayTimeHours());
}

void GameAnalyticsManager::OnDestroy() {
    if (!sink_) return;
    // Withdraws the sink only if it is still the installed one, so a sink set later by other code
    // stays. This comes before the wait so that new events no longer reach a sink about to go.
    if (&Analytics::Sink() == sink_.get()) Analytics::SetSink(nullptr);
    sink_->WaitIdle();
}

void GameAnalyticsManager::GameAnalyticLogDesignEvent(const std::string& eventType) {
    // The static functions send to whichever sink is installed, so callers need no manager
    // instance.
    Analytics::Sink().DesignEvent(eventType);
}

void GameAnalyticsManager::GameAnalyticLogDesignEvent(const std::string& eventType,
                                                      const std::string& eventParam) {
    Analytics::Sink().DesignEvent(Analytics::Join({eventType, eventParam}));
}

void GameAnalyticsManager::GameAnalyticLogDesignEvent(const std::string& eventType,
                                                      const std::string& eventParam,
                                                      const std::string& eventParam2) {
    Analytics::Sink().DesignEvent(Analytics::Join({eventType, eventParam, eventParam2}));
}

void GameAnalyticsManager::GameAnalyticLogDesignEvent(const std::string& eventType,
                                                      const std::string& eventParam,
                                                      double eventValue) {
    Analytics::DesignEvent(eventType, eventParam, eventValue);
}

void GameAnalyticsManager::GameAnalyticLogProgressionEvent(ProgressionStatus status,
                                                           const std::string& level) {
    Analytics::Sink().ProgressionEvent(status, level, "", std::nullopt);
}

void GameAnalyticsManager::GameAnalyticLogProgressionEvent(ProgressionStatus status,
                                                           const std::string& level,
                                                           double duration) {
    // Part seconds round up: 12.2 is sent as 13, while 12.0 stays 12. The argument's type chooses
    // the overload: an int in this place would be taken as a level and the text as a map.
    Analytics::Sink().ProgressionEvent(status, level, "", static_cast<int>(std::ceil(duration)));
}

void GameAnalyticsManager::GameAnalyticLogProgressionEvent(ProgressionStatus status, int level) {
    Analytics::Sink().ProgressionEvent(status, std::to_string(level), "", std::nullopt);
}

void GameAnalyticsManager::GameAnalyticLogProgressionEvent(ProgressionStatus status,
                                                           const std::string& mapId, int level) {
    // The level goes first although the map comes first in the arguments: map "a" with level 7 is
    // sent as "7", then "a".
    Analytics::Sink().ProgressionEvent(status, std::to_string(level), mapId, std::nullopt);
}

void GameAnalyticsManager::GameAnalyticLogResourcesEvent(ResourceFlow type,
                                                         const std::string& currency, int amount,
                                                         const std::string& itemType) {
    // With no location given, the item type fills both text fields.
    Analytics::Sink().ResourceEvent(type, currency, static_cast<float>(amount), itemType, itemType);
}

void GameAnalyticsManager::GameAnalyticLogResourcesEvent(ResourceFlow type,
                                                         const std::string& currency, int amount,
                                                         const std::string& location,
                                                         const std::string& itemType) {
    Analytics::Sink().ResourceEvent(type, currency, static_cast<float>(amount), location, itemType);
}
