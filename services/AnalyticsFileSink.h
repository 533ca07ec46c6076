#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "services/AnalyticsSink.h"
#include "services/AnalyticsUploader.h"

// The game's analytics service on the desktop: one JSON line per event in a file of the data
// directory, and, when a collector address is set, the same lines posted to it in batches.
// Events carry only what the game sends (ids, levels, counts, durations): no player identity, no
// account, no save content. Until the player's choice is known (the record has loaded), events
// wait in memory; an opted-out player's events are neither written nor uploaded.
class AnalyticsFileSink : public AnalyticsSink {
public:
    static constexpr const char* FOLDER = "analytics";
    static constexpr const char* FILE_NAME = "events.jsonl";

    struct Options {
        std::string dataDir;
        // Past this size the file moves to events.1.jsonl (and that one to events.2.jsonl...).
        std::size_t maxFileBytes = 1 << 20;
        // Files kept, the current one included; the oldest goes.
        int keptFiles = 3;
        // Empty: nothing is uploaded.
        std::string collector;
        AnalyticsUploader::Policy upload;
        // The player opted out; read at every event, so the switch acts at once.
        std::function<bool()> optedOut;
        // Also told of every event as the game sent it (the in-memory recorder of tests).
        AnalyticsSink* also = nullptr;
        std::function<std::chrono::system_clock::time_point()> clock;
    };

    // Events held before the player's choice is known; older ones go first.
    static constexpr std::size_t MAX_HELD = 512;

    explicit AnalyticsFileSink(Options options);
    ~AnalyticsFileSink() override;

    void DesignEvent(const std::string& eventId) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& first,
                          const std::string& second, std::optional<int> score) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                       const std::string& itemType, const std::string& itemId) override;
    void NamedEvent(const std::string& name, const Params& params) override;

    // Events wait in memory from here until Release.
    void Hold();
    // The player's choice is known: the held events are written (or dropped when opted out).
    void Release();
    bool IsHeld() const { return held_; }

    // The upload's work on the main thread: start a batch when one is due, take an answer.
    // `now` is real seconds on any steady clock.
    void Pump(double now);
    // Waits for an upload in flight to answer (tests, the end of the run).
    void WaitIdle();

    std::string FilePath() const;
    // Lines waiting to be uploaded.
    std::size_t PendingUpload() const;
    const AnalyticsUploader* uploader() const { return uploader_.get(); }

private:
    void Take(std::string kindAndFields);
    void Write(const std::string& line);
    void Rotate();
    bool OptedOut() const;

    Options options_;
    bool held_ = false;
    bool warned_ = false;
    long long seq_ = 0;
    std::deque<std::string> heldLines_;
    std::unique_ptr<AnalyticsUploader> uploader_;
};
