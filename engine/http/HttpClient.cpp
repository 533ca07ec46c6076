/*
 * Performs web requests through libcurl on a worker thread and delivers the answers on the thread
 * that calls FrameUpdate. Send queues a job and starts the worker when there is none; Run takes
 * jobs in order, and Perform checks the address before it opens a curl handle. The queue, the
 * answers, the running count and the stop flag are shared under mutex_. abort_ is atomic instead,
 * because a transfer polls it without the lock.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace engine::http {

namespace {

// However many clients are constructed, curl's global set-up runs once, and before any of them can
// start its worker.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
    // The parameter is unsigned because tolower is undefined for a negative char other than EOF,
    // which a byte above 127 can become.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Judges the text alone, with no name lookup. The IPv6 loopback is listed twice because a URL
// writes it in brackets.
bool IsLoopbackHost(const std::string& host) {
    const std::string h = Lower(host);
    if (h == "localhost" || h == "[::1]" || h == "::1") return true;
    // The whole 127.0.0.0/8 block, written as a dotted quad.
    if (h.rfind("127.", 0) != 0) return false;
    // Digits and dots only, so a name that merely begins like the block, such as 127.0.0.x, fails
    // at the x; the short form 127.1 fails on its single dot.
    int dots = 0;
    for (char c : h) {
        if (c == '.')
            ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return dots == 3;
}

// Passed to the curl callbacks as their user pointer. It owns nothing: both targets must outlive
// the transfer.
struct Transfer {
    HttpResponse* response;
    const std::atomic<bool>* stop;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    // The data has no terminating zero, so the length is passed. Returning any other count than
    // the one received would make curl abort the transfer.
    static_cast<Transfer*>(user)->response->body.append(data, size * count);
    return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    const std::string line(data, size * count);
    // Splitting at the first colon keeps later ones in the value. Lines without a colon, such as
    // the blank one that ends the headers, are skipped but still reported as consumed.
    const auto colon = line.find(':');
    if (colon != std::string::npos) {
        auto value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(" \t");
        const auto last = value.find_last_not_of(" \t\r\n");
        // For " text/html\r\n", first is 1 and last is 9, which gives the nine characters between
        // the blanks. A value of blanks alone must be caught here, since substr(npos) would throw.
        value = first == std::string::npos ? "" : value.substr(first, last - first + 1);
        static_cast<Transfer*>(user)->response->headers.emplace_back(Lower(line.substr(0, colon)),
                                                                     value);
    }
    return size * count;
}

// A nonzero result makes curl give up the transfer, which lets the destructor's join return early.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop->load() ? 1 : 0;
}

}  // namespace

std::string HttpClient::CheckAddress(const std::string& url) {
    CURLU* parsed = curl_url();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> guard(parsed, curl_url_cleanup);
    // With flags 0 curl guesses no scheme, so an address written without one is refused here.
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return "not an address: " + url;
    char* scheme = nullptr;
    char* host = nullptr;
    curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
    curl_url_get(parsed, CURLUPART_HOST, &host, 0);
    const std::string s = scheme ? Lower(scheme) : "";
    const std::string h = host ? host : "";
    // curl hands out its own allocations, so they are copied into strings first and then released
    // with curl_free.
    curl_free(scheme);
    curl_free(host);
    if (s == "https") return "";
    if (s == "http") {
        if (IsLoopbackHost(h)) return "";
        return "plain http is only allowed to this machine: " + url;
    }
    return "only https addresses can be requested: " + url;
}

HttpClient::HttpClient(World&) {
    InitCurlOnce();
}

HttpClient::~HttpClient() {
    {
        // The flags change under the lock so that the worker cannot miss them between testing its
        // condition and going to sleep. The join comes after the lock is released, because Run
        // must take the mutex again to finish.
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        abort_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void HttpClient::Send(HttpRequest request, Callback done) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(request), std::move(done)});
        // Testing and starting under the lock keeps two callers from both creating a worker.
        if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

bool HttpClient::Busy() const {
    std::lock_guard lock(mutex_);
    // running_ covers the time when a job has left the queue but has no answer yet.
    return !queue_.empty() || running_ > 0 || !answers_.empty();
}

void HttpClient::FrameUpdate() {
    std::vector<Answer> ready;
    {
        std::lock_guard lock(mutex_);
        // Swapping the answers out lets the callbacks run unlocked, so a callback may call Send
        // without deadlocking on mutex_.
        ready.swap(answers_);
    }
    for (auto& a : ready)
        if (a.done) a.done(a.response);
}

void HttpClient::Run() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
        // Unlocked for the whole transfer; otherwise Send, Busy and FrameUpdate would block until
        // it ended.
        lock.unlock();
        HttpResponse response = Perform(job.request);
        lock.lock();
        --running_;
        if (stopping_) break;
        answers_.push_back({std::move(response), std::move(job.done)});
    }
}

HttpResponse HttpClient::Perform(const HttpRequest& request) {
    HttpResponse response;
    if (std::string why = CheckAddress(request.url); !why.empty()) {
        response.error = why;
        return response;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "the HTTP library could not start a request";
        return response;
    }
    Transfer transfer{&response, &abort_};
    // Starts empty, so a first character of zero later means that curl left no message.
    char errorText[CURL_ERROR_SIZE] = {0};

    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // An empty Expect keeps curl from waiting on a 100-continue before sending a body.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // CheckAddress has seen only this address; following a redirect could lead to one it would
    // refuse.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 0L);
    // Keeps curl from using signals for time-outs, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    // Whole milliseconds, so 10 seconds become 10000. Zero selects curl's default connection limit
    // here, but no limit at all for the total below.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(request.connectTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(request.totalTimeoutSeconds * 1000));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Despite its name, this must be 0 for OnProgress to be called.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // POST and PUT set even an empty body, so that a length of zero is sent; a DELETE without
        // a body skips this.
        if (!request.body.empty() || request.method == "POST" || request.method == "PUT") {
            // curl keeps this pointer without copying, so the request must outlive the transfer.
            // The explicit size lets a body contain zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request.body.size()));
        }
    }

    const CURLcode code = curl_easy_perform(curl);
    // Read even after a failure: a transfer that breaks off midway can have status 200 and still
    // not be ok.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    if (code != CURLE_OK) {
        response.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (response.status < 200 || response.status >= 300) {
        response.error = "HTTP " + std::to_string(response.status);
        if (response.status >= 300 && response.status < 400)
            response.error += " (redirect not followed)";
    } else {
        response.ok = true;
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return response;
}

}  // namespace engine::http
