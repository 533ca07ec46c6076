/*
 * Sends events to this thread's installed sink, or to its recorder when none is installed, and
 * builds colon-joined ids.
 */
#include "services/Analytics.h"

#include <charconv>
#include <cmath>

namespace {
thread_local AnalyticsSink* installed = nullptr;
thread_local RecordingAnalyticsSink recorder;
}  // namespace

AnalyticsSink& Analytics::Sink() {
    return installed ? *installed : recorder;
}

void Analytics::SetSink(AnalyticsSink* sink) {
    installed = sink;
}

RecordingAnalyticsSink& Analytics::Recorder() {
    return recorder;
}

std::string Analytics::Number(double value) {
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string Analytics::Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts) {
        // Empty leading parts add no colon, later ones do: "", "a", "" gives "a:".
        if (!out.empty()) out += ':';
        out += p;
    }
    return out;
}

void Analytics::DesignEvent(const std::string& type, const std::string& param, double value) {
    Sink().DesignEvent(Join({type, param, Number(value)}));
}
