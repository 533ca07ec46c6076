#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "services/AnalyticsSink.h"

// Keeps the latest calls, one plain line each ("design game_start:day:3"); the sink in force
// while no analytics service is connected, and what tests read.
class RecordingAnalyticsSink : public AnalyticsSink {
public:
    static constexpr std::size_t MAX_KEPT = 4096;

    void DesignEvent(const std::string& eventId) override;
    void ProgressionEvent(ProgressionStatus status, const std::string& first,
                          const std::string& second, std::optional<int> score) override;
    void ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                       const std::string& itemType, const std::string& itemId) override;
    // "event ad_impression ad_platform=house ... value=0.02 currency=USD"
    void NamedEvent(const std::string& name, const Params& params) override;

    const std::deque<std::string>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    void Keep(std::string line);
    std::deque<std::string> calls_;
};
