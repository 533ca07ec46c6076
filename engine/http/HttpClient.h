#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace engine::http {

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent with any method but GET; an empty body sends none.
    std::string body;
    double connectTimeoutSeconds = 10;
    // The whole exchange, connection included.
    double totalTimeoutSeconds = 30;
};

struct HttpResponse {
    // A 2xx answer. Anything else (no connection, a time-out, an error status, a redirect, which
    // is never followed) is a failure with the reason in `error`.
    bool ok = false;
    // 0 when no answer came.
    long status = 0;
    std::string body;
    std::string error;
    // Names in lower case, in the order received.
    std::vector<std::pair<std::string, std::string>> headers;
};

// Requests run one after the other on a worker thread of the world; each answer is handed to its
// callback on the game's thread, during a frame. Plain http is refused except to a loopback
// address, so a request can never leave the machine unencrypted. The world's other systems
// reach it as `world.System<engine::http::HttpClient>()`.
class HttpClient : public WorldSystem {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    explicit HttpClient(World& world);
    // Stops the request in flight; answers not yet delivered are dropped.
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Send(HttpRequest request, Callback done);
    // Requests queued, running or answered but not yet delivered.
    bool Busy() const;
    void FrameUpdate() override;

    // Empty when the address may be requested, else why not.
    static std::string CheckAddress(const std::string& url);

private:
    struct Job {
        HttpRequest request;
        Callback done;
    };
    struct Answer {
        HttpResponse response;
        Callback done;
    };
    void Run();
    HttpResponse Perform(const HttpRequest& request);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::vector<Answer> answers_;
    int running_ = 0;
    bool stopping_ = false;
    // Polled by the transfer in flight, so that closing the game does not wait out a time-out.
    std::atomic<bool> abort_{false};
    std::thread worker_;
};

}  // namespace engine::http
