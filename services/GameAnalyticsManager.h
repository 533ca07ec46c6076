#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/WeakRef.h"
#include "services/AnalyticsFileSink.h"
#include "services/AnalyticsSink.h"

// Owns the game's analytics connection (the events file and its upload), sends the events of the
// application's own life (loading, focus, play time) and offers the static operations through
// which the rest of the game sends its events. The first one made becomes Instance and survives
// scene changes; a later one removes itself.
class GameAnalyticsManager : public engine::Behaviour {
public:
    static thread_local engine::WeakRef<GameAnalyticsManager> Instance;

    // How many times the application lost focus since start; never saved.
    int totalLoseFocusTime = 0;
    // The named-event service answered its check as available.
    bool InitComplete = false;
    // The named-event service (the ad revenue of the ad manager); set with InitComplete.
    AnalyticsSink* app = nullptr;

    // `ready` runs once, when InitComplete becomes true (at once when it is already).
    void OnReady(std::function<void()> ready);
    int ReadyReports() const { return readyReports_; }

    // Where the manager's sink writes and the collector it uploads to, when it is made; by
    // default the world's data directory and the build settings' collector.
    struct Setup {
        std::string dataDir;
        std::string collector;
        std::size_t maxFileBytes = 1 << 20;
        std::function<std::chrono::system_clock::time_point()> clock;
    };
    // Applies to managers made after it on this thread (tests).
    static void SetNextSetup(std::optional<Setup> setup);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The player's record has loaded, so the opt-out is known: events held since start go out
    // (or are dropped).
    void OnRecordLoaded();
    void OnApplicationFocus(bool hasFocus);
    // Hours since the login time of the game data (since this manager was made, before start-up
    // recorded one); never negative.
    double PlayTimeHours() const;

    AnalyticsFileSink* sink() const { return sink_.get(); }

    static void GameAnalyticLogDesignEvent(const std::string& eventType);
    static void GameAnalyticLogDesignEvent(const std::string& eventType,
                                           const std::string& eventParam);
    static void GameAnalyticLogDesignEvent(const std::string& eventType,
                                           const std::string& eventParam,
                                           const std::string& eventParam2);
    static void GameAnalyticLogDesignEvent(const std::string& eventType,
                                           const std::string& eventParam, double eventValue);
    static void GameAnalyticLogProgressionEvent(ProgressionStatus status, const std::string& level);
    static void GameAnalyticLogProgressionEvent(ProgressionStatus status, const std::string& level,
                                                double duration);
    static void GameAnalyticLogProgressionEvent(ProgressionStatus status, int level);
    static void GameAnalyticLogProgressionEvent(ProgressionStatus status, const std::string& mapId,
                                                int level);
    static void GameAnalyticLogResourcesEvent(ResourceFlow type, const std::string& currency,
                                              int amount, const std::string& itemType);
    static void GameAnalyticLogResourcesEvent(ResourceFlow type, const std::string& currency,
                                              int amount, const std::string& location,
                                              const std::string& itemType);

    // The status the named-event service's check answers with.
    static constexpr const char* AVAILABLE = "available";

private:
    std::chrono::system_clock::time_point Now() const;
    void ReportReady();

    std::unique_ptr<AnalyticsFileSink> sink_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    std::chrono::system_clock::time_point madeAt_{};
    mutable std::chrono::system_clock::time_point loginSeen_{};
    std::shared_ptr<bool> optOutSeen_ = std::make_shared<bool>(false);
    std::string checkStatus_;
    bool checkPending_ = false;
    bool ended_ = false;
    int readyReports_ = 0;
    std::vector<std::function<void()>> ready_;
};
