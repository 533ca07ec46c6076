#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "services/AnalyticsFileSink.h"
#include "services/BuildSettings.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("brindle-analytics-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                 "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A collector on 127.0.0.1: answers `status` and keeps every body it was posted.
class Collector {
public:
    Collector() {
        server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++hits_;
            if (status_ >= 200 && status_ < 300) bodies_.push_back(req.body);
            res.status = status_;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~Collector() {
        server_.stop();
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    void Answer(int status) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
    }
    int Hits() {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_;
    }
    // The posted lines, in the order received.
    std::vector<std::string> Received() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (const std::string& body : bodies_) {
            std::size_t at = 0;
            while (at < body.size()) {
                std::size_t end = body.find('\n', at);
                if (end == std::string::npos) end = body.size();
                out.push_back(body.substr(at, end - at));
                at = end + 1;
            }
        }
        return out;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    int hits_ = 0;
    std::vector<std::string> bodies_;
};

AnalyticsFileSink::Options Options(const TempDir& dir, bool* optedOut = nullptr) {
    AnalyticsFileSink::Options o;
    o.dataDir = dir.path().string();
    if (optedOut) o.optedOut = [optedOut] { return *optedOut; };
    o.clock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365)); };
    return o;
}

// One pump that starts a batch, the answer, and the pump that takes it.
void Round(AnalyticsFileSink& sink, double now) {
    sink.Pump(now);
    sink.WaitIdle();
    sink.Pump(now);
}

}  // namespace

TEST(AnalyticsFileSink, WritesOneJsonLinePerEventWithItsFields) {
    TempDir dir;
    AnalyticsFileSink sink(Options(dir));
    sink.DesignEvent("game_back:total:3");
    sink.ProgressionEvent(ProgressionStatus::Fail, "4", "map_id", std::nullopt);
    sink.ProgressionEvent(ProgressionStatus::Complete, "endless", "", 66);
    sink.ResourceEvent(ResourceFlow::Source, "coin", 120, "game_win", "gold_collect");
    sink.NamedEvent("ad_impression", {{"ad_platform", std::string("desktop")}, {"value", 0.5}});
    const auto lines = Lines(sink.FilePath());
    ASSERT_EQ(lines.size(), 5u);
    const std::vector<nlohmann::json> want = {
        {{"seq", 1},
         {"time", "1971-01-01T00:00:00Z"},
         {"kind", "design"},
         {"id", "game_back:total:3"}},
        {{"seq", 2},
         {"time", "1971-01-01T00:00:00Z"},
         {"kind", "progression"},
         {"status", "Fail"},
         {"first", "4"},
         {"second", "map_id"}},
        {{"seq", 3},
         {"time", "1971-01-01T00:00:00Z"},
         {"kind", "progression"},
         {"status", "Complete"},
         {"first", "endless"},
         {"score", 66}},
        {{"seq", 4},
         {"time", "1971-01-01T00:00:00Z"},
         {"kind", "resource"},
         {"flow", "Source"},
         {"currency", "coin"},
         {"amount", 120.0},
         {"itemType", "game_win"},
         {"itemId", "gold_collect"}},
        {{"seq", 5},
         {"time", "1971-01-01T00:00:00Z"},
         {"kind", "named"},
         {"name", "ad_impression"},
         {"params", {{"ad_platform", "desktop"}, {"value", 0.5}}}},
    };
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(nlohmann::json::parse(lines[i]), want[i]) << lines[i];
}

TEST(AnalyticsFileSink, OptedOutPlayerWritesAndUploadsNothing) {
    TempDir dir;
    Collector collector;
    bool optedOut = true;
    auto options = Options(dir, &optedOut);
    options.collector = collector.Url();
    {
        AnalyticsFileSink sink(options);
        // Events from before the record loaded are dropped with the choice, not written late.
        sink.Hold();
        sink.DesignEvent("game_loading");
        sink.Release();
        sink.DesignEvent("game_start");
        sink.ResourceEvent(ResourceFlow::Source, "coin", 5, "game_win", "gold_collect");
        Round(sink, 0);
        Round(sink, 1000);
        EXPECT_EQ(sink.PendingUpload(), 0u);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "analytics" / "events.jsonl"));
    EXPECT_EQ(collector.Hits(), 0);
}

TEST(AnalyticsFileSink, OptingOutMidRunStopsTheFileAndDropsTheUnsentLines) {
    TempDir dir;
    Collector collector;
    collector.Answer(503);
    bool optedOut = false;
    auto options = Options(dir, &optedOut);
    options.collector = collector.Url();
    AnalyticsFileSink sink(options);
    sink.DesignEvent("game_start");
    Round(sink, 0);  // refused: the line waits for the next attempt
    ASSERT_EQ(sink.PendingUpload(), 1u);
    optedOut = true;
    sink.DesignEvent("game_back:3");
    collector.Answer(200);
    Round(sink, 1000);
    EXPECT_EQ(sink.PendingUpload(), 0u);
    EXPECT_EQ(collector.Hits(), 1);
    EXPECT_TRUE(collector.Received().empty());
    ASSERT_EQ(Lines(sink.FilePath()).size(), 1u);
    EXPECT_NE(Lines(sink.FilePath())[0].find("\"game_start\""), std::string::npos);
}

TEST(AnalyticsFileSink, HeldEventsAreWrittenInOrderOnceTheChoiceIsKnown) {
    TempDir dir;
    bool optedOut = false;
    AnalyticsFileSink sink(Options(dir, &optedOut));
    sink.Hold();
    sink.DesignEvent("game_loading");
    sink.DesignEvent("game_start:day:1");
    EXPECT_FALSE(fs::exists(sink.FilePath()));
    sink.Release();
    sink.DesignEvent("game_start:total:0");
    const auto lines = Lines(sink.FilePath());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["id"], "game_loading");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["id"], "game_start:day:1");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["id"], "game_start:total:0");
}

TEST(AnalyticsFileSink, RotatesAtTheSizeLimitKeepingTheNewestFiles) {
    TempDir dir;
    auto options = Options(dir);
    options.maxFileBytes = 400;
    options.keptFiles = 3;
    AnalyticsFileSink sink(options);
    const int events = 40;
    for (int i = 1; i <= events; ++i) sink.DesignEvent("game_back:" + std::to_string(i));

    const fs::path folder = dir.path() / "analytics";
    const std::vector<fs::path> files = {folder / "events.2.jsonl", folder / "events.1.jsonl",
                                         folder / "events.jsonl"};
    EXPECT_FALSE(fs::exists(folder / "events.3.jsonl"));
    std::vector<long long> seqs;
    for (const fs::path& f : files) {
        ASSERT_TRUE(fs::exists(f)) << f;
        EXPECT_LE(fs::file_size(f), options.maxFileBytes) << f;
        for (const std::string& line : Lines(f))
            seqs.push_back(nlohmann::json::parse(line)["seq"].get<long long>());
    }
    // Oldest file first: the kept events are the newest ones, whole and in order, ending with
    // the last sent.
    ASSERT_FALSE(seqs.empty());
    EXPECT_EQ(seqs.back(), events);
    for (std::size_t i = 1; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], seqs[i - 1] + 1);
    EXPECT_GT(seqs.front(), 1);  // the oldest file went
}

TEST(AnalyticsFileSink, UploadsTheWrittenLinesInBatches) {
    TempDir dir;
    Collector collector;
    auto options = Options(dir);
    options.collector = collector.Url();
    options.upload.batchLines = 4;
    AnalyticsFileSink sink(options);
    for (int i = 1; i <= 10; ++i) sink.DesignEvent("game_back:" + std::to_string(i));
    for (int round = 0; round < 3; ++round) Round(sink, round);
    EXPECT_EQ(collector.Hits(), 3);
    EXPECT_EQ(sink.PendingUpload(), 0u);
    EXPECT_EQ(collector.Received(), Lines(sink.FilePath()));
}

TEST(AnalyticsFileSink, FailingCollectorIsRetriedWithGrowingWaitsAndGetsEveryLineOnce) {
    TempDir dir;
    Collector collector;
    collector.Answer(500);
    engine::LogCapture log;
    auto options = Options(dir);
    options.collector = collector.Url();
    options.upload.firstBackoff = 2;
    options.upload.maxBackoff = 8;
    AnalyticsFileSink sink(options);
    sink.DesignEvent("game_start");
    sink.DesignEvent("game_back:1");

    // (time of the pump, attempts the collector has seen after it, wait after it)
    struct Step {
        double now;
        int hits;
        double backoff;
    };
    const std::vector<Step> steps = {
        {0, 1, 2},     // refused: wait 2 s
        {1.9, 1, 2},   // too early
        {2, 2, 4},     // refused again: the wait doubles
        {5.9, 2, 4},   //
        {6, 3, 8},     //
        {14, 4, 8},    // the ceiling holds
        {21.9, 4, 8},  //
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.now));
        Round(sink, s.now);
        EXPECT_EQ(collector.Hits(), s.hits);
        EXPECT_EQ(sink.uploader()->Backoff(), s.backoff);
        EXPECT_EQ(sink.PendingUpload(), 2u);
    }
    // One warning for the run of failures, not one per attempt.
    int warnings = 0;
    for (const auto& line : log.Lines())
        if (line.text.rfind("Analytics upload failed", 0) == 0) ++warnings;
    EXPECT_EQ(warnings, 1);

    collector.Answer(200);
    Round(sink, 22);
    EXPECT_EQ(collector.Hits(), 5);
    EXPECT_EQ(sink.uploader()->Backoff(), 0);
    EXPECT_EQ(sink.PendingUpload(), 0u);
    EXPECT_EQ(collector.Received(), Lines(sink.FilePath()));
}

TEST(AnalyticsFileSink, UnreachableCollectorKeepsTheLinesAndBacksOff) {
    TempDir dir;
    std::string url;
    {
        Collector gone;  // a port that was just free, and is again
        url = gone.Url();
    }
    auto options = Options(dir);
    options.collector = url;
    AnalyticsFileSink sink(options);
    sink.DesignEvent("game_start");
    Round(sink, 0);
    EXPECT_EQ(sink.uploader()->Failures(), 1);
    EXPECT_EQ(sink.uploader()->NextAttempt(), options.upload.firstBackoff);
    EXPECT_EQ(sink.PendingUpload(), 1u);
    EXPECT_EQ(Lines(sink.FilePath()).size(), 1u);
}

// The collector is a setting of the build: the data check names one that would not be used, and
// the sink never posts to it.
TEST(AnalyticsCollectorSetting, OnlyAnHttpAddressWithoutLoginIsUsed) {
    struct Case {
        const char* collector;
        bool usable;
    };
    const std::vector<Case> cases = {
        {"", true},  // no upload at all
        {"https://collect.example.org/brindle", true},
        {"http://127.0.0.1:8080/collect", true},
        {"ftp://collect.example.org/brindle", false},
        {"file:///etc/passwd", false},
        {"https://me:secret@collect.example.org/", false},
        {"not an address", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collector);
        TempDir dir;
        nlohmann::json settings = nlohmann::json::parse(
            std::ifstream(std::string(BRINDLE_DATA_DIR) + "/settings/build.json"));
        settings["AnalyticsCollector"] = c.collector;
        fs::create_directories(dir.path() / "settings");
        std::ofstream(dir.path() / "settings" / "build.json") << settings.dump();
        const auto problems = BuildSettings::Check(dir.path().string());
        EXPECT_EQ(problems.empty(), c.usable);
        if (!problems.empty()) {
            EXPECT_EQ(problems[0].pointer, "/AnalyticsCollector");
        }

        engine::LogCapture log;
        auto options = Options(dir);
        options.collector = c.collector;
        AnalyticsFileSink sink(options);
        sink.DesignEvent("game_start");
        EXPECT_EQ(sink.uploader() != nullptr, c.usable && *c.collector != '\0');
        EXPECT_EQ(log.Contains("Analytics collector not used"), !c.usable);
        EXPECT_EQ(Lines(sink.FilePath()).size(), 1u);
    }
}
