#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <string>
#include <thread>

// Posts analytics lines to a collector in batches over HTTP, off the main thread. A failed batch
// stays queued and the next attempt waits twice as long as the last (up to a ceiling); a success
// resets the wait. The request carries no credentials and follows no redirects.
class AnalyticsUploader {
public:
    struct Policy {
        std::size_t batchLines = 50;
        // Lines kept for upload; past it the oldest go.
        std::size_t maxQueued = 2000;
        double firstBackoff = 2.0;
        double maxBackoff = 300.0;
        long timeoutSeconds = 5;
    };

    AnalyticsUploader(std::string collector, Policy policy);
    ~AnalyticsUploader();
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void Queue(std::string line);
    void Clear();
    // Main thread: takes a finished answer, then starts the next batch when it is due.
    void Pump(double now);
    void WaitIdle();

    std::size_t Queued() const { return queue_.size(); }
    bool InFlight() const { return inFlight_; }
    // The wait after the latest failure; 0 after a success.
    double Backoff() const { return backoff_; }
    double NextAttempt() const { return nextAttempt_; }
    int Attempts() const { return attempts_; }
    int Failures() const { return failures_; }

    // An http or https address without a login in it; else false with the reason.
    static bool UsableCollector(const std::string& url, std::string* reason);

    // One POST of `body` (newline-separated JSON lines); true on a 2xx answer, else false with
    // the reason.
    static bool Post(const std::string& url, const std::string& body, long timeoutSeconds,
                     std::string* reason);

private:
    void Finish(double now);

    std::string collector_;
    Policy policy_;
    std::deque<std::string> queue_;
    std::thread worker_;
    std::atomic<bool> done_{false};
    bool inFlight_ = false;
    bool ok_ = false;
    std::string reason_;
    // Lines of the batch in flight still at the queue's front (the oldest may be dropped
    // meanwhile).
    std::size_t sentLines_ = 0;
    double backoff_ = 0;
    double nextAttempt_ = 0;
    int attempts_ = 0;
    int failures_ = 0;
};
