/*
 * Runs the HttpClient system of a World against an HTTP server on this machine and checks what its
 * callbacks receive. A request goes out through Send, is carried out while the game thread is free
 * to do other things, and its answer reaches the callback only from inside World::Frame. Await
 * wraps that cycle for the tests by sending, running frames until the callback has fired, and
 * returning a copy of the answer. Server handlers record what arrived in locals of the test, so
 * those are read after the answer is in. The address tests at the end need no server, as they ask
 * CheckAddress directly or send to an address it refuses.
 */
#include "engine/http/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>

#include "engine/World.h"
#include "support/CaseNames.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::http::HttpClient;
using engine::http::HttpRequest;
using engine::http::HttpResponse;

// Frames until the answer is in; the answer is handed over only by a frame.
std::optional<HttpResponse> Await(engine::World& world, HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    std::thread::id answeredOn;
    // The callback writes to these locals without a lock, which holds only because it runs inside
    // Frame on this same thread. The thread id it stores is compared below to prove that.
    client.Send(std::move(request), [&](const HttpResponse& r) {
        answer = r;
        answeredOn = std::this_thread::get_id();
    });
    // Up to 2000 rounds with a 5 ms sleep bound the wait at roughly ten seconds, so a lost answer
    // ends as an empty optional and not as a hung test. Time-outs set by the tests that use this
    // must stay well below that.
    for (int i = 0; i < 2000 && !answer; ++i) {
        world.Frame(0);
        if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (answer) {
        EXPECT_EQ(answeredOn, std::this_thread::get_id());
    }
    return answer;
}

class HttpClientTest : public ::testing::Test {
protected:
    engine::World world;
    // Declared after world because its initializer asks world for the system. It is a reference
    // into world and is valid only as long as world is.
    HttpClient& client = world.System<HttpClient>();
    LocalHttpServer server;
};

TEST_F(HttpClientTest, GetSendsItsHeadersAndHandsTheAnswerToTheGameThread) {
    // "unset" stands for a header that never came. The handler overwrites it only if Expect is
    // present, so even an empty Expect header would show.
    std::string cacheControl, expect = "unset", method;
    std::atomic<bool> served{false};
    server.server().Get("/v.txt", [&](const httplib::Request& req, httplib::Response& res) {
        cacheControl = req.get_header_value("Cache-Control");
        if (req.has_header("Expect")) expect = req.get_header_value("Expect");
        method = req.method;
        res.set_header("X-Kind", "version");
        res.set_content("1.3\n", "text/plain");
        // Set last: the handler runs on a server thread, and a test thread that reads true here
        // also sees the strings written before it.
        served = true;
    });
    server.Start();

    HttpRequest request;
    // The query is not part of the path the server matches, so the handler for /v.txt still
    // answers this.
    request.url = server.Url("/v.txt?t=1");
    request.headers = {{"Cache-Control", "max-age=0, no-cache, no-store"}};
    bool early = false;
    client.Send(request, [&](const HttpResponse&) { early = true; });
    // Without a frame nothing is delivered, however long the worker has had.
    for (int i = 0; i < 400 && !served; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // served only says that the handler ran. The extra 50 ms lets the response travel back to the
    // client, so that a callback still silent after it is waiting for a frame and not for the
    // network.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(early);
    // Takes in the first answer before the same request is sent a second time through Await.
    for (int i = 0; i < 400 && !early; ++i) {
        world.Frame(0);
        if (!early) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(early);

    auto answer = Await(world, client, request);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->body, "1.3\n");
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(cacheControl, "max-age=0, no-cache, no-store");
    EXPECT_EQ(expect, "unset");
    bool kindSeen = false;
    for (const auto& [name, value] : answer->headers)
        if (name == "x-kind") kindSeen = value == "version";
    EXPECT_TRUE(kindSeen);
    // Both requests have been answered by now, so nothing may still count as open.
    EXPECT_FALSE(client.Busy());
}

TEST_F(HttpClientTest, PutSendsItsBodyWithoutWaitingForContinue) {
    std::string received, expect = "unset";
    server.server().Put("/store", [&](const httplib::Request& req, httplib::Response& res) {
        received = req.body;
        if (req.has_header("Expect")) expect = req.get_header_value("Expect");
        // A success other than 200, to check that ok covers it as well.
        res.status = 201;
    });
    server.Start();
    HttpRequest request;
    request.method = "PUT";
    request.url = server.Url("/store");
    // Over the size at which curl would otherwise ask for a 100-continue.
    request.body = std::string(2000, 'x');
    auto answer = Await(world, client, request);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->ok) << answer->error;
    EXPECT_EQ(answer->status, 201);
    // Await took its own copy of the request, so the body here still has its 2000 characters to
    // compare with.
    EXPECT_EQ(received.size(), request.body.size());
    EXPECT_EQ(expect, "unset");
}

TEST_F(HttpClientTest, ErrorStatusAndRedirectAreFailuresAndTheRedirectIsNotFollowed) {
    int targetHits = 0;
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("down", "text/plain");
    });
    server.server().Get("/moved", [&](const httplib::Request&, httplib::Response& res) {
        // The target is on the same server and would answer 200 with "9.9". A client that followed
        // the redirect would therefore show up in targetHits, in the status and in the body.
        res.set_redirect(server.Url("/target"), 302);
    });
    server.server().Get("/target", [&](const httplib::Request&, httplib::Response& res) {
        ++targetHits;
        res.set_content("9.9", "text/plain");
    });
    server.Start();

    HttpRequest broken;
    broken.url = server.Url("/broken");
    auto a = Await(world, client, broken);
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->ok);
    EXPECT_EQ(a->status, 503);
    // With a complete response the failure text is made from the status, and status and body stay
    // available beside it.
    EXPECT_EQ(a->error, "HTTP 503");

    HttpRequest moved;
    moved.url = server.Url("/moved");
    auto b = Await(world, client, moved);
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->ok);
    EXPECT_EQ(b->status, 302);
    EXPECT_NE(b->error.find("302"), std::string::npos) << b->error;
    EXPECT_EQ(targetHits, 0);
    EXPECT_EQ(b->body.find("9.9"), std::string::npos);
}

TEST_F(HttpClientTest, NoServerIsAFailureWithoutStatus) {
    // A port that was free a moment ago and has no listener now.
    int port = 0;
    {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port in address is still 0, which makes the system choose a free one. getsockname
        // then reads back which one it was, in network byte order.
        ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
        ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port = ntohs(address.sin_port);
        ::close(probe);
    }
    HttpRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(port) + "/version.txt";
    // Keeps the attempt short even where the connection is not refused at once.
    request.connectTimeoutSeconds = 2;
    auto answer = Await(world, client, request);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    // Status 0 means that no HTTP response came at all, in contrast to a 503, which is a failure
    // with a status.
    EXPECT_EQ(answer->status, 0);
    EXPECT_FALSE(answer->error.empty());
}

TEST_F(HttpClientTest, AServerThatNeverAnswersEndsInTheTotalTimeOut) {
    server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.HoldUntilReleased();
        res.set_content("1.0", "text/plain");
    });
    server.Start();
    HttpRequest request;
    request.url = server.Url("/slow");
    // The handler is held, so only this limit can end the request. It runs out after 0.3 s, long
    // before Await gives up.
    request.totalTimeoutSeconds = 0.3;
    auto answer = Await(world, client, request);
    // Stopped only after Await, so that the handler is still held while the time-out runs.
    server.Stop();
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    EXPECT_EQ(answer->status, 0);
    // Leaves out the first letter to match both "Timed out" and "timed out".
    EXPECT_NE(answer->error.find("imed out"), std::string::npos) << answer->error;
}

TEST_F(HttpClientTest, ClosingTheGameDoesNotWaitForARequestInFlight) {
    server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.HoldUntilReleased();
        res.set_content("1.0", "text/plain");
    });
    server.Start();
    // Lives outside the block because the callback refers to it and must not outlast it.
    bool answered = false;
    {
        // A world of its own, since the fixture's cannot be destroyed in the middle of a test.
        engine::World other;
        HttpRequest request;
        request.url = server.Url("/slow");
        // Far longer than the test should take, so the request cannot end by its own time-out
        // while the world is being destroyed.
        request.totalTimeoutSeconds = 60;
        other.System<HttpClient>().Send(request, [&](const HttpResponse&) { answered = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The world went away with the request still open: its answer is dropped, not delivered.
    EXPECT_FALSE(answered);
    // The handler had not been let go by the time the world was gone, so the world did not end
    // because an answer had arrived.
    EXPECT_FALSE(server.release);
}

struct AddressCase {
    std::string label;
    std::string url;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup and prints the URL where it would otherwise
// print the raw bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.url;
}

class HttpAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HttpAddressTest, PlainHttpOnlyToThisMachine) {
    const auto& c = GetParam();
    // CheckAddress returns an empty string for an address that may be used and the reason for
    // refusal otherwise, which is why its result is also the failure message.
    EXPECT_EQ(HttpClient::CheckAddress(c.url).empty(), c.allowed)
        << HttpClient::CheckAddress(c.url);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HttpAddressTest,
    ::testing::Values(
        AddressCase{"https anywhere", "https://updates.example.com/version.txt", true},
        AddressCase{"http loopback", "http://127.0.0.1:8080/version.txt", true},
        AddressCase{"http loopback block", "http://127.3.4.5/version.txt", true},
        AddressCase{"http localhost", "http://localhost/x", true},
        AddressCase{"http ipv6 loopback", "http://[::1]:99/x", true},
        AddressCase{"http remote", "http://updates.example.com/version.txt", false},
        AddressCase{"http host named like loopback", "http://127.0.0.1.example.com/x", false},
        AddressCase{"http private network", "http://192.168.1.2/x", false},
        AddressCase{"file", "file:///etc/passwd", false},
        AddressCase{"ftp", "ftp://127.0.0.1/x", false},
        AddressCase{"not an address", "version.txt", false}),
    case_names::Labelled<AddressCase>);

TEST_F(HttpClientTest, ARefusedAddressIsAFailureThatSendsNothing) {
    HttpRequest request;
    request.url = "http://updates.example.com/version.txt";
    auto answer = Await(world, client, request);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->ok);
    // This wording tells a refusal by the address rule from a failed name lookup, which would also
    // give a failure without status. The refusal arrives through a frame like any other answer.
    EXPECT_NE(answer->error.find("plain http"), std::string::npos) << answer->error;
}

}  // namespace
