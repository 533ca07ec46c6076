/*
 * Hands each log line first to the captures of the calling thread, then, under one mutex, to an
 * optional file and to stderr. A LogCapture registers itself for as long as it lives. SetFile and
 * SetEcho change the shared outputs under the same mutex.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// One list per thread, so it needs no lock and a capture sees only its own thread's lines. A
// capture must be destroyed on the thread that made it, or its pointer stays in that list.
thread_local std::vector<LogCapture*> captures;
std::mutex sinkMutex;
std::FILE* logFile = nullptr;
bool echoInfo = false;
bool echoWarnings = false;

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
    }
    return "";
}
}  // namespace

void Log::Info(const std::string& text) {
    Write(LogLevel::Info, text);
}
void Log::Warning(const std::string& text) {
    Write(LogLevel::Warning, text);
}
void Log::Error(const std::string& text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, const std::string& text) {
    for (LogCapture* c : captures) c->lines_.push_back({level, text});
    std::lock_guard lock(sinkMutex);
    if (logFile) {
        std::fprintf(logFile, "%s%s\n", Prefix(level), text.c_str());
        // Flushed per line, so the last lines survive a crash of the program.
        std::fflush(logFile);
    }
    // Errors follow the warnings switch.
    if (level == LogLevel::Info ? echoInfo : echoWarnings)
        std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
}

bool Log::SetFile(const std::string& path) {
    std::lock_guard lock(sinkMutex);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
    // An empty path just turns the file off. If opening fails, file logging is off too, as the old
    // file is already closed.
    if (path.empty()) return true;
    logFile = std::fopen(path.c_str(), "a");
    return logFile != nullptr;
}

void Log::SetEcho(bool info, bool warnings) {
    std::lock_guard lock(sinkMutex);
    echoInfo = info;
    echoWarnings = warnings;
}

LogCapture::LogCapture() {
    captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::erase(captures, this);
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

bool LogCapture::Contains(const std::string& fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

}  // namespace engine
