/*
 * Turns each analytics call into one line of text and passes it to Keep, which holds a bounded
 * queue of them.
 */
#include "services/RecordingAnalyticsSink.h"

#include "services/Analytics.h"

namespace {
const char* StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "Start";
        case ProgressionStatus::Complete:
            return "Complete";
        case ProgressionStatus::Fail:
            return "Fail";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}
}  // namespace

void RecordingAnalyticsSink::Keep(std::string line) {
    if (calls_.size() >= MAX_KEPT) calls_.pop_front();
    calls_.push_back(std::move(line));
}

void RecordingAnalyticsSink::DesignEvent(const std::string& eventId) {
    Keep("design " + eventId);
}

void RecordingAnalyticsSink::ProgressionEvent(ProgressionStatus status, const std::string& first,
                                              const std::string& second, std::optional<int> score) {
    std::string line = std::string("progression ") + StatusName(status) + " " + first;
    // An empty second part leaves no stray space. The score is tested for presence, not value, so
    // a score of 0 is still written as " score=0".
    if (!second.empty()) line += " " + second;
    if (score) line += " score=" + std::to_string(*score);
    Keep(std::move(line));
}

void RecordingAnalyticsSink::ResourceEvent(ResourceFlow flow, const std::string& currency,
                                           float amount, const std::string& itemType,
                                           const std::string& itemId) {
    Keep(std::string("resource ") + (flow == ResourceFlow::Source ? "Source" : "Sink") + " " +
         currency + " " + Analytics::Number(amount) + " " + itemType + " " + itemId);
}

void RecordingAnalyticsSink::NamedEvent(const std::string& name, const Params& params) {
    std::string line = "event " + name;
    for (const auto& [key, value] : params) {
        line += " " + key + "=";
        // The last branch takes for granted that what is neither text nor double is a long long;
        // std::get throws on anything else, so a further value type needs its own branch.
        if (const auto* text = std::get_if<std::string>(&value))
            line += *text;
        else if (const auto* real = std::get_if<double>(&value))
            line += Analytics::Number(*real);
        else
            line += std::to_string(std::get<long long>(value));
    }
    Keep(std::move(line));
}
