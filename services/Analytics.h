#pragma once

#include <initializer_list>
#include <string>

#include "services/AnalyticsSink.h"
#include "services/RecordingAnalyticsSink.h"

// This thread's analytics sink, and the way event ids are written.
class Analytics {
public:
    // The installed sink, else this thread's recorder.
    static AnalyticsSink& Sink();
    // nullptr goes back to the recorder. The sink must outlive its installation.
    static void SetSink(AnalyticsSink* sink);
    static RecordingAnalyticsSink& Recorder();

    // A number part: integers in decimal, other values in their shortest round-trip form.
    static std::string Number(double value);
    static std::string Join(std::initializer_list<std::string> parts);
    // The design event of parts type, param and a number.
    static void DesignEvent(const std::string& type, const std::string& param, double value);
};
