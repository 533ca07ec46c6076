/*
 * Turns analytics events into numbered, timed JSON lines, appends them to a local file and queues
 * them for upload when a collector is usable. The event methods build a line and pass it to Take,
 * which holds it, drops it for an opted-out player or hands it to Write. Release sends held lines
 * down the same path. Write only queues for upload, so Pump has to be called regularly for batches
 * to leave.
 */
#include "services/AnalyticsFileSink.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace fs = std::filesystem;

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
    return "Start";
}

// Whole seconds in UTC: the Unix epoch gives 1970-01-01T00:00:00Z.
std::string UtcText(std::chrono::system_clock::time_point at) {
    const std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}
}  // namespace

AnalyticsFileSink::AnalyticsFileSink(Options options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = [] { return std::chrono::system_clock::now(); };
    // Rotate counts down from keptFiles - 1, so the current file has to count as one.
    if (options_.keptFiles < 1) options_.keptFiles = 1;
    std::string why;
    if (options_.collector.empty()) {
    } else if (!AnalyticsUploader::UsableCollector(options_.collector, &why)) {
        engine::Log::Warning("Analytics collector not used, events stay in the local file: " + why);
    } else {
        uploader_ = std::make_unique<AnalyticsUploader>(options_.collector, options_.upload);
    }
}

// Destroying the uploader joins a request in flight, so this can block until it ends. Lines still
// queued are not sent.
AnalyticsFileSink::~AnalyticsFileSink() = default;

std::string AnalyticsFileSink::FilePath() const {
    return (fs::path(options_.dataDir) / FOLDER / FILE_NAME).string();
}

std::size_t AnalyticsFileSink::PendingUpload() const {
    return uploader_ ? uploader_->Queued() : 0;
}

bool AnalyticsFileSink::OptedOut() const {
    return options_.optedOut && options_.optedOut();
}

void AnalyticsFileSink::Hold() {
    held_ = true;
}

void AnalyticsFileSink::Release() {
    held_ = false;
    std::deque<std::string> lines;
    // Swapped out first, so an opted-out player's held lines vanish with the local; otherwise they
    // are written oldest first.
    lines.swap(heldLines_);
    if (OptedOut()) return;
    for (const std::string& line : lines) Write(line);
}

void AnalyticsFileSink::Take(std::string line) {
    if (held_) {
        // The 513th held line pushes out the first.
        if (heldLines_.size() >= MAX_HELD) heldLines_.pop_front();
        heldLines_.push_back(std::move(line));
        return;
    }
    if (OptedOut()) return;
    Write(line);
}

void AnalyticsFileSink::Rotate() {
    std::error_code ec;
    const fs::path dir = fs::path(options_.dataDir) / FOLDER;
    auto numbered = [&](int n) {
        return n == 0 ? dir / FILE_NAME : dir / ("events." + std::to_string(n) + ".jsonl");
    };
    // Works from the oldest file down, so no rename lands on a file still to be moved. With three
    // kept: events.2 is removed, events.1 becomes events.2, events becomes events.1. With one
    // kept, the current file is removed and the loop does not run.
    fs::remove(numbered(options_.keptFiles - 1), ec);
    for (int n = options_.keptFiles - 2; n >= 0; --n)
        if (fs::exists(numbered(n), ec)) fs::rename(numbered(n), numbered(n + 1), ec);
}

void AnalyticsFileSink::Write(const std::string& line) {
    std::error_code ec;
    const fs::path path = FilePath();
    fs::create_directories(path.parent_path(), ec);
    const auto size = fs::file_size(path, ec);
    // The 1 is the newline. With a limit of 100 and 90 bytes on disk, a 9-byte line still fits and
    // a 10-byte line rotates. An empty or absent file is not rotated, so a line longer than the
    // limit still gets written.
    if (!ec && size > 0 && size + line.size() + 1 > options_.maxFileBytes) Rotate();
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line << '\n';
    out.flush();
    if (!out && !warned_) {
        // Once: a full disk would otherwise fill the log too.
        warned_ = true;
        engine::Log::Warning("Analytics events not written to " + path.string());
    }
    // Queued even when the file write failed; the two outputs do not depend on each other.
    if (uploader_) uploader_->Queue(line);
}

void AnalyticsFileSink::Pump(double now) {
    if (!uploader_) return;
    // Also drops lines queued before the player opted out. A batch in flight has its own copy of
    // the text, and Pump still takes its answer.
    if (OptedOut()) uploader_->Clear();
    uploader_->Pump(now);
}

void AnalyticsFileSink::WaitIdle() {
    if (uploader_) uploader_->WaitIdle();
}

namespace {
nlohmann::ordered_json Head(long long seq, std::chrono::system_clock::time_point at,
                            const char* kind) {
    // The ordered type keeps the fields in the order they are added.
    nlohmann::ordered_json j;
    j["seq"] = seq;
    j["time"] = UtcText(at);
    j["kind"] = kind;
    return j;
}
}  // namespace

void AnalyticsFileSink::DesignEvent(const std::string& eventId) {
    // Told before the hold and opt-out checks, so it gets events that are later dropped.
    if (options_.also) options_.also->DesignEvent(eventId);
    // Numbered before Take decides, so a dropped event leaves a gap in seq. The count starts at 1
    // for each sink.
    auto j = Head(++seq_, options_.clock(), "design");
    j["id"] = eventId;
    Take(j.dump());
}

void AnalyticsFileSink::ProgressionEvent(ProgressionStatus status, const std::string& first,
                                         const std::string& second, std::optional<int> score) {
    if (options_.also) options_.also->ProgressionEvent(status, first, second, score);
    auto j = Head(++seq_, options_.clock(), "progression");
    j["status"] = StatusName(status);
    j["first"] = first;
    if (!second.empty()) j["second"] = second;
    if (score) j["score"] = *score;
    Take(j.dump());
}

void AnalyticsFileSink::ResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                                      const std::string& itemType, const std::string& itemId) {
    if (options_.also) options_.also->ResourceEvent(flow, currency, amount, itemType, itemId);
    auto j = Head(++seq_, options_.clock(), "resource");
    j["flow"] = flow == ResourceFlow::Source ? "Source" : "Sink";
    j["currency"] = currency;
    j["amount"] = amount;
    j["itemType"] = itemType;
    j["itemId"] = itemId;
    Take(j.dump());
}

void AnalyticsFileSink::NamedEvent(const std::string& name, const Params& params) {
    if (options_.also) options_.also->NamedEvent(name, params);
    auto j = Head(++seq_, options_.clock(), "named");
    j["name"] = name;
    // Starts as an object so that an event without parameters writes {} and not null. Each value
    // keeps its JSON type, and a repeated name keeps its last value.
    nlohmann::ordered_json p = nlohmann::ordered_json::object();
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : params)
        std::visit([&](const auto& v) { p[entry.first] = v; }, entry.second);
    j["params"] = p;
    Take(j.dump());
}
