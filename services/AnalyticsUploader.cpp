/*
 * Queues lines and posts the oldest ones as one batch on a worker thread through libcurl, with one
 * batch in flight at a time. Pump drives it: it takes a finished answer through Finish, then
 * starts the next batch if the wait is over. The queue and the counters stay with the calling
 * thread. The worker gets copies of its input and writes only ok_, reason_ and, last, done_.
 */
#include "services/AnalyticsUploader.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/Log.h"

namespace {
// libcurl treats a smaller return value as a write error, and without a callback it would print
// the answer to stdout.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}
}  // namespace

AnalyticsUploader::AnalyticsUploader(std::string collector, Policy policy)
    : collector_(std::move(collector)), policy_(policy) {}

AnalyticsUploader::~AnalyticsUploader() {
    // The worker uses this object, so it must end before the members go.
    WaitIdle();
}

void AnalyticsUploader::Queue(std::string line) {
    if (queue_.size() >= policy_.maxQueued) {
        queue_.pop_front();
        // The dropped line was part of the batch in flight. If 50 were sent and 3 dropped since, a
        // success must erase 47, or unsent lines would go too.
        if (sentLines_ > 0) --sentLines_;
    }
    queue_.push_back(std::move(line));
}

void AnalyticsUploader::Clear() {
    queue_.clear();
    // Otherwise the answer to the batch in flight would erase lines queued after the clear.
    sentLines_ = 0;
}

bool AnalyticsUploader::UsableCollector(const std::string& url, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    CURLU* parsed = curl_url();
    if (!parsed) return refuse("no URL parser");
    // With no flags set, libcurl guesses no scheme, so a bare host name is refused here.
    const bool readable = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* user = nullptr;
    if (readable) {
        curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
        curl_url_get(parsed, CURLUPART_USER, &user, 0);
    }
    // Copied because the libcurl strings are freed before the checks below.
    const std::string schemeText = scheme ? scheme : "";
    const bool hasUser = user != nullptr;
    curl_free(scheme);
    curl_free(user);
    curl_url_cleanup(parsed);
    if (!readable) return refuse("not an address");
    if (schemeText != "http" && schemeText != "https")
        return refuse("not an http or https address");
    // Events must never carry credentials, nor may the address that receives them.
    if (hasUser) return refuse("the address holds a login");
    return true;
}

bool AnalyticsUploader::Post(const std::string& url, const std::string& body, long timeoutSeconds,
                             std::string* reason) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl) {
        if (reason) *reason = "no HTTP handle";
        return false;
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-ndjson");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NETRC, CURL_NETRC_IGNORED);
    // A redirect therefore comes back as a 3xx status and counts as a failure.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which do not mix with a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl keeps this pointer without copying, so body must live until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        if (reason) *reason = curl_easy_strerror(code);
        return false;
    }
    if (status < 200 || status >= 300) {
        if (reason) *reason = "HTTP " + std::to_string(status);
        return false;
    }
    return true;
}

void AnalyticsUploader::Finish(double now) {
    // WaitIdle may have joined the thread already.
    if (worker_.joinable()) worker_.join();
    inFlight_ = false;
    done_ = false;
    if (ok_) {
        queue_.erase(queue_.begin(),
                     queue_.begin() + static_cast<long>(std::min(sentLines_, queue_.size())));
        backoff_ = 0;
        nextAttempt_ = now;
    } else {
        // Only the first failure of a row is logged. With the default policy the waits run 2, 4, 8
        // and so on to 256, then stay at 300 seconds.
        if (backoff_ == 0) engine::Log::Warning("Analytics upload failed, will retry: " + reason_);
        ++failures_;
        backoff_ =
            backoff_ == 0 ? policy_.firstBackoff : std::min(backoff_ * 2, policy_.maxBackoff);
        nextAttempt_ = now + backoff_;
    }
    sentLines_ = 0;
}

void AnalyticsUploader::Pump(double now) {
    if (inFlight_) {
        // done_ is the worker's last write, so once it reads true, ok_ and reason_ are complete.
        if (!done_) return;
        Finish(now);
    }
    // After a failure Finish has moved nextAttempt_ ahead, so the retry waits for a later Pump;
    // after a success the next batch can start in this one.
    if (queue_.empty() || collector_.empty() || now < nextAttempt_) return;
    // The lines stay queued until a 2xx answer, so a failed batch is sent again from the front.
    sentLines_ = std::min(queue_.size(), policy_.batchLines);
    std::string body;
    for (std::size_t i = 0; i < sentLines_; ++i) {
        body += queue_[i];
        body += '\n';
    }
    ++attempts_;
    inFlight_ = true;
    worker_ = std::thread(
        [this, body = std::move(body), url = collector_, timeout = policy_.timeoutSeconds] {
            std::string reason;
            ok_ = Post(url, body, timeout, &reason);
            reason_ = std::move(reason);
            done_ = true;
        });
}

void AnalyticsUploader::WaitIdle() {
    // The answer itself is taken at the next Pump, with that moment's clock.
    if (worker_.joinable()) worker_.join();
}
