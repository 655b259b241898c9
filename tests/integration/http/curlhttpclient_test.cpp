// The libcurl client against real loopback servers run by cpp-httplib.

#include "platform/curlhttpclient.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/redirector.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using tb::platform::CurlHttpClient;
using tb::ports::HttpProxy;
using tb::ports::HttpRequest;
using tb::ports::HttpResponse;

namespace {

// "大陆地区" in GBK.
const std::string kGbkArea = "\xB4\xF3\xC2\xBD\xB5\xD8\xC7\xF8";

// Byte i is 'a' + (7·i mod 26): 0 gives 'a', 1 gives 'h', 4 gives 'c'. Slices at different offsets
// differ, so a body served from the wrong place mostly fails to compare equal.
std::string makeFile(size_t size) {
    std::string file(size, '\0');
    for (size_t i = 0; i < size; ++i)
        file[i] = char('a' + (i * 7) % 26);
    return file;
}

// What a server was asked.
struct Seen {
    std::string target;     // request target as it came in the request line
    std::string userAgent;  // User-Agent header
    std::string accept;     // Accept header
    std::string cookie;     // Cookie header, empty when none
};

// A loopback server with the paths the tests need; it records every request, so it can
// also stand in as an HTTP proxy (which sees absolute targets and answers "proxied").
class TestServer {
public:
    // 200000 bytes, made once and shared by every handler and test.
    static inline const std::string kFile = makeFile(200000);

    TestServer() {
        httplib::Server& server = http_.server();
        // Runs before routing on the server's own threads; the mutex guards seen_ against the
        // tests reading it. Returning Unhandled lets routing go on to the matching path.
        server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            std::lock_guard lock(mutex_);
            seen_.push_back({request.target, request.get_header_value("User-Agent"),
                             request.get_header_value("Accept"), request.get_header_value("Cookie")});
            return httplib::Server::HandlerResponse::Unhandled;
        });
        server.Get("/echo", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("hello", "text/plain");
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& response) {
            // Answers with a redirect to /echo, so the client must follow it to get "hello".
            response.set_redirect("/echo");
        });
        server.Get("/login", [](const httplib::Request&, httplib::Response& response) {
            // Sets cookie sid=s1 at path /, so every later request of the same client to this
            // server should carry it.
            response.set_header("Set-Cookie", "sid=s1; Path=/");
            response.set_content("in", "text/plain");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("broken", "text/plain");
        });
        server.Get("/file", [](const httplib::Request& request, httplib::Response& response) {
            serveFile(request, response);
        });
        // Ignores any range: the whole file with 200.
        server.Get("/whole", [](const httplib::Request& request, httplib::Response& response) {
            // Clears the ranges the library parsed, so it sends the whole body as set instead of
            // cutting out the asked range itself.
            const_cast<httplib::Request&>(request).ranges.clear();
            response.set_content(kFile, "application/octet-stream");
        });
        // Answers any range with a 206 that starts at 0.
        server.Get("/fromzero", [](const httplib::Request& request, httplib::Response& response) {
            const_cast<httplib::Request&>(request).ranges.clear();
            // Claims bytes 0-199999/200000 whatever was asked, so a resume at 150000 gets an
            // answer that starts at the wrong place.
            response.status = 206;
            response.set_header("Content-Range", "bytes 0-" + std::to_string(kFile.size() - 1) + "/" +
                                                     std::to_string(kFile.size()));
            response.set_content(kFile, "application/octet-stream");
        });
        // Announces a large body, then sends a little every 20 ms.
        server.Get("/trickle", [this](const httplib::Request&, httplib::Response& response) {
            // Announces 1 MiB, then writes 64 bytes every 20 ms, about 3200 bytes/s, which would
            // take over five minutes to finish. It only ends when the client gives up or closing_
            // is set.
            response.set_content_provider(1 << 20, "application/octet-stream",
                                          [this](size_t, size_t, httplib::DataSink& sink) {
                                              if (closing_)
                                                  return false;
                                              std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                              return sink.write(kFile.data(), 64);
                                          });
        });
        // Announces a large body, then sends one byte every half second.
        server.Get("/drip", [this](const httplib::Request&, httplib::Response& response) {
            // One byte every 500 ms: two bytes a second against an announced 1 MiB.
            response.set_content_provider(1 << 20, "application/octet-stream",
                                          [this](size_t, size_t, httplib::DataSink& sink) {
                                              if (closing_)
                                                  return false;
                                              std::this_thread::sleep_for(std::chrono::milliseconds(500));
                                              return sink.write(kFile.data(), 1);
                                          });
        });
        // The file without a length: chunked, so only the bytes received tell its size.
        server.Get("/chunked", [](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider(
                "application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
                    // At most 4096 bytes per chunk: 200000 bytes make 48 full chunks and a last
                    // one of 3392, after which done() ends the stream.
                    const size_t n = std::min<size_t>(kFile.size() - offset, 4096);
                    sink.write(kFile.data() + offset, n);
                    if (offset + n >= kFile.size())
                        sink.done();
                    return true;
                });
        });
        // Breaks the connection halfway through the announced body.
        server.Get("/reset", [](const httplib::Request&, httplib::Response& response) {
            // Announces 1000 bytes, sends 500 at offset 0, and then, at offset 500, returns false
            // so the connection drops with half the body missing.
            response.set_content_provider(1000, "application/octet-stream",
                                          [](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset > 0)
                                                  return false;
                                              return sink.write(kFile.data(), 500);
                                          });
        });
        // Any other path answers "proxied", such as the absolute target a proxy receives. It is
        // registered last so the named paths match first.
        server.Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("proxied", "text/plain");
        });
        http_.start();
    }
    // closing_ goes first, so the trickle and drip providers return false, and stop() does not
    // wait on their endless writes.
    ~TestServer() {
        closing_ = true;
        http_.stop();
    }

    int port() const { return http_.port(); }
    std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port()) + target;
    }
    std::vector<Seen> seen() const {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // An empty Seen when no request came, so a test can compare its fields without a check.
    Seen last() const {
        std::lock_guard lock(mutex_);
        return seen_.empty() ? Seen{} : seen_.back();
    }

private:
    // Ranges are served here, as httplib's own handling of them is unreliable.
    static void serveFile(const httplib::Request& request, httplib::Response& response) {
        const_cast<httplib::Request&>(request).ranges.clear();
        const std::string range = request.get_header_value("Range");
        const std::string size = std::to_string(kFile.size());
        // A request without "bytes=" gets the whole file with 200.
        if (range.rfind("bytes=", 0) != 0) {
            response.set_content(kFile, "application/octet-stream");
            return;
        }
        // Parses the digits after "bytes=" and stops at '-': "bytes=150000-" gives 150000. Any end
        // given in the range is ignored.
        const size_t from = std::stoull(range.substr(6));
        if (from >= kFile.size()) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + size);
            return;
        }
        // From 150000 this gives "bytes 150000-199999/200000" and the last 50000 bytes.
        response.status = 206;
        response.set_header("Content-Range", "bytes " + std::to_string(from) + "-" +
                                                 std::to_string(kFile.size() - 1) + "/" + size);
        response.set_content(kFile.substr(from), "application/octet-stream");
    }

    std::atomic<bool> closing_{false};
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    tb::fixtures::LoopbackServer http_;  // last, so it stops before the rest goes
};

using tb::fixtures::closedPort;

// A plain GET of `url`, with every other request field left at its default.
HttpRequest get(std::string url) {
    HttpRequest request;
    request.url = std::move(url);
    return request;
}

// Going through /redirect, the client must end at /echo and send its fixed User-Agent and Accept
// on the followed request.
TEST(CurlHttpClient, SendsHeadersAndFollowsRedirects) {
    TestServer server;
    CurlHttpClient client;
    const HttpResponse response = client.send(get(server.url("/redirect")));
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "hello");
    EXPECT_FALSE(response.aborted);
    const Seen seen = server.last();
    EXPECT_EQ(seen.target, "/echo");
    EXPECT_EQ(seen.userAgent, "Tonebrook3.0");
    EXPECT_EQ(seen.accept, "text/html, */*");
}

// Redirects go to http or https only, and never down from https to http, at any step of a
// chain: the plain server is then never asked.
TEST(CurlHttpClient, RedirectsStayOnTheWebAndNeverStepDownFromHttps) {
    // Without a certificate no TLS server can run, so the test is skipped rather than failed.
    const auto certificate = tb::fixtures::TestCertificate::make();
    if (!certificate)
        GTEST_SKIP() << "openssl could not make a certificate";
    {
        tb::fixtures::Redirector plain("/ok", "http", "text/plain");
        tb::fixtures::Redirector tls("/ok", "https", "text/plain", &*certificate);
        ASSERT_TRUE(plain.running() && tls.running());
        CurlHttpClient::Options options;
        options.caFile = certificate->certFile();
        CurlHttpClient client(options);

        // Each start is a chain of redirects. The body tells which server answered last, and no
        // body means the client must refuse.
        const struct {
            std::string start;
            std::optional<std::string> body;  // the answer at the end; none when refused
        } cases[] = {
            {tls.to(tls.url("/ok")), "https"},
            {tls.to("/ok"), "https"},
            {plain.to(tls.url("/ok")), "https"},
            {plain.to(plain.url("/ok")), "http"},
            {tls.to(plain.url("/ok")), std::nullopt},
            {plain.to(tls.to(plain.url("/ok"))), std::nullopt},
            {plain.to("file:///etc/passwd"), std::nullopt},
            {plain.to("ftp://127.0.0.1/ok"), std::nullopt},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start);
            const int plainBefore = plain.asked();
            const HttpResponse response = client.send(get(c.start));
            if (c.body) {
                EXPECT_TRUE(response.ok) << response.error;
                EXPECT_EQ(response.body, *c.body);
            } else {
                EXPECT_FALSE(response.ok);
                EXPECT_TRUE(response.body.empty()) << response.body;
                // The plain server saw at most the start of the chain, never the step down.
                const bool startsPlain = c.start.rfind("http:", 0) == 0;
                // A chain that starts plain counts that first request. Any further plain request
                // would be a step down from https or off the web.
                EXPECT_EQ(plain.asked() - plainBefore, startsPlain ? 1 : 0);
            }
        }
    }
}

// Raw GBK bytes, percent escapes in both cases, '+' and reserved punctuation must all reach the
// server exactly as written, with nothing re-encoded or decoded.
TEST(CurlHttpClient, QueryBytesArriveUnchanged) {
    TestServer server;
    CurlHttpClient client;
    const std::vector<std::string> targets = {
        "/echo?area=" + kGbkArea + "&p=1",
        "/echo?key=%B4%F3%C2%BD&x=a+b%2Bc&y=%41%3d",
        "/echo?k=" + kGbkArea + "&s=%CE%D2&t=~!$'()*,;:@/?",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const HttpResponse response = client.send(get(server.url(target)));
        EXPECT_TRUE(response.ok) << response.error;
        EXPECT_EQ(server.last().target, target);
    }
}

// The cookie jar belongs to the client, not the thread: a second thread's call carries sid=s1,
// while another client carries none.
TEST(CurlHttpClient, CookiesStayWithTheirClient) {
    TestServer server;
    CurlHttpClient client;
    CurlHttpClient other;
    ASSERT_TRUE(client.send(get(server.url("/login"))).ok);
    // A later call on another thread still carries the cookie.
    std::thread([&] { client.send(get(server.url("/echo"))); }).join();
    EXPECT_EQ(server.last().cookie, "sid=s1");
    other.send(get(server.url("/echo")));
    EXPECT_EQ(server.last().cookie, "");
}

// Looks for a library whose name has libcurl among the mappings Linux lists for this process.
bool libcurlLoaded() {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return text.find("libcurl") != std::string::npos;
}

// Before any request libcurl is not mapped, so making clients alone must not load it.
TEST(CurlHttpClient, LibcurlIsOpenedAtTheFirstRequestOfAnyThread) {
    TestServer server;
    CurlHttpClient client;
    CurlHttpClient other;
    EXPECT_FALSE(libcurlLoaded());
    // The first requests come from two threads at once; both open it, neither sets it up twice.
    auto first = std::async(std::launch::async, [&] { return client.send(get(server.url("/login"))); });
    auto second = std::async(std::launch::async, [&] { return other.send(get(server.url("/echo"))); });
    EXPECT_TRUE(first.get().ok);
    EXPECT_TRUE(second.get().ok);
    EXPECT_TRUE(libcurlLoaded());
    client.send(get(server.url("/echo")));
    // After the racing first calls, the cookie set by the first is still sent, so neither call's
    // set-up wiped the other's state.
    EXPECT_EQ(server.last().cookie, "sid=s1");
}

// A HEAD reports the announced length, 200000, with no body.
TEST(CurlHttpClient, HeadGivesContentLength) {
    TestServer server;
    CurlHttpClient client;
    HttpRequest request = get(server.url("/file"));
    request.head = true;
    const HttpResponse response = client.send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.contentLength, int64_t(TestServer::kFile.size()));
    EXPECT_TRUE(response.body.empty());
}

// With a sink, the body goes there and `body` stays empty. Progress never goes backwards, and its
// last report is 200000 of 200000.
TEST(CurlHttpClient, SinkAndProgressFollowTheBody) {
    TestServer server;
    CurlHttpClient client;
    std::string sunk;
    std::vector<std::pair<int64_t, int64_t>> reports;
    HttpRequest request = get(server.url("/file"));
    request.sink = [&](const char* data, size_t size) {
        sunk.append(data, size);
        return true;
    };
    request.progress = [&](int64_t received, int64_t expected) {
        reports.emplace_back(received, expected);
        return true;
    };
    const HttpResponse response = client.send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(sunk, TestServer::kFile);
    EXPECT_TRUE(response.body.empty());
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_LE(reports[i - 1].first, reports[i].first);
    EXPECT_EQ(reports.back(), std::make_pair(int64_t(sunk.size()), int64_t(sunk.size())));
}

// Resuming at 150000 gets 206 and the last 50000 bytes. Both the response's length and progress's
// expected size count only those 50000, not the file's 200000.
TEST(CurlHttpClient, ResumeGetsOnlyTheRest) {
    TestServer server;
    CurlHttpClient client;
    const int64_t from = 150000;
    int64_t lastExpected = 0;
    HttpRequest request = get(server.url("/file"));
    request.from = from;
    request.progress = [&](int64_t, int64_t expected) {
        lastExpected = expected;
        return true;
    };
    const HttpResponse response = client.send(request);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.status, 206);
    EXPECT_EQ(response.body, TestServer::kFile.substr(from));
    // Both report this answer's own length: what remains.
    EXPECT_EQ(response.contentLength, int64_t(TestServer::kFile.size()) - from);
    EXPECT_EQ(lastExpected, int64_t(TestServer::kFile.size()) - from);
}

// A start at the file's size gets 416. The request fails but was not aborted.
TEST(CurlHttpClient, ResumeOfCompleteFileIsRefused) {
    TestServer server;
    CurlHttpClient client;
    HttpRequest request = get(server.url("/file"));
    request.from = int64_t(TestServer::kFile.size());
    const HttpResponse response = client.send(request);
    EXPECT_FALSE(response.ok);
    EXPECT_EQ(response.status, 416);
    EXPECT_FALSE(response.aborted);
}

// /whole answers with 200 and /fromzero with a 206 from 0. Either is refused as rangeRefused
// before one byte reaches the sink, so a resumed file is never corrupted.
TEST(CurlHttpClient, ResumeAnsweredWithOtherBytesIsRefusedBeforeTheSink) {
    TestServer server;
    CurlHttpClient client;
    for (const char* path : {"/whole", "/fromzero"}) {
        std::string sunk;
        HttpRequest request = get(server.url(path));
        request.from = 150000;
        request.sink = [&](const char* data, size_t size) {
            sunk.append(data, size);
            return true;
        };
        const HttpResponse response = client.send(request);
        EXPECT_FALSE(response.ok) << path;
        EXPECT_TRUE(response.rangeRefused) << path;
        EXPECT_FALSE(response.aborted) << path;
        EXPECT_TRUE(sunk.empty()) << path;
    }
    // A range answered as asked, and a plain request, are no refusals.
    HttpRequest resume = get(server.url("/file"));
    resume.from = 150000;
    EXPECT_FALSE(client.send(resume).rangeRefused);
    const HttpResponse whole = client.send(get(server.url("/whole")));
    EXPECT_TRUE(whole.ok);
    EXPECT_FALSE(whole.rangeRefused);
}

// A closed port gives status 0 and no body. /fail keeps its 500 page in `body`. /reset keeps
// status 200, but the cut body makes it fail.
TEST(CurlHttpClient, FailuresAreNotOk) {
    TestServer server;
    CurlHttpClient client;
    struct Case {
        std::string url;   // where to send
        int status;        // the status that came back
        std::string body;  // what `body` holds; the sink gets nothing of an error page
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/echo", 0, ""},
        {server.url("/fail"), 500, "broken"},
        {server.url("/reset"), 200, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request = get(c.url);
        std::string sunk;
        request.sink = [&](const char* data, size_t size) {
            sunk.append(data, size);
            return true;
        };
        const HttpResponse response = client.send(request);
        EXPECT_FALSE(response.ok);
        EXPECT_FALSE(response.aborted);
        EXPECT_EQ(response.status, c.status);
        EXPECT_EQ(response.body, c.body);
        EXPECT_FALSE(response.error.empty());
        // Only error statuses are held to an empty sink: the /reset answer was 200, and its first
        // 500 bytes may have been passed on before the cut.
        if (c.status != 200) {
            EXPECT_TRUE(sunk.empty());
        }
    }
}

// Three ways stop the same trickle: the stop token, the sink returning false, or progress
// returning false. Each must come back as aborted.
TEST(CurlHttpClient, TrickleIsAbortedByTokenSinkOrProgress) {
    TestServer server;
    CurlHttpClient client;
    enum class Way { Token, Sink, Progress };
    for (const Way way : {Way::Token, Way::Sink, Way::Progress}) {
        SCOPED_TRACE(int(way));
        std::stop_source stop;
        // Atomic, because the sink runs on send's thread while the token case polls it here.
        std::atomic<int64_t> received{0};
        HttpRequest request = get(server.url("/trickle"));
        request.sink = [&](const char*, size_t size) {
            received += int64_t(size);
            return !(way == Way::Sink && received > 1000);
        };
        request.progress = [&](int64_t now, int64_t) { return !(way == Way::Progress && now > 1000); };
        auto result = std::async(std::launch::async, [&] { return client.send(request, stop.get_token()); });
        if (way == Way::Token) {
            // The token is pulled only once 1000 bytes have arrived, so it stops a transfer
            // already in progress, not one still connecting.
            while (received < 1000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            stop.request_stop();
        }
        // Without an abort the trickle would run for minutes, so 30 s shows it was stopped.
        ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        const HttpResponse response = result.get();
        EXPECT_TRUE(response.aborted);
        EXPECT_FALSE(response.ok);
        // Far fewer than the announced 1 MiB arrived.
        EXPECT_LT(received, 1 << 20);
    }
}

TEST(CurlHttpClient, AnswersPastTheirLimitAreCutOff) {
    TestServer server;
    CurlHttpClient client;
    const int64_t size = int64_t(TestServer::kFile.size());
    struct Case {
        const char* target;  // "/file" announces its length, "/chunked" does not
        int64_t limit;
        bool tooLarge;
    };
    // /file announces 200000, so a limit of 199999 can refuse it up front. /chunked has no length,
    // so its bytes must be counted as they come. A limit equal to the size passes.
    for (const Case& c :
         {Case{"/file", size - 1, true}, Case{"/chunked", size - 1, true}, Case{"/chunked", 1000, true},
          Case{"/file", size, false}, Case{"/chunked", size, false}}) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.limit));
        HttpRequest request = get(server.url(c.target));
        request.maxBody = c.limit;
        const HttpResponse response = client.send(request);
        EXPECT_EQ(response.tooLarge, c.tooLarge);
        EXPECT_EQ(response.ok, !c.tooLarge);
        EXPECT_FALSE(response.aborted);
        if (c.tooLarge) {
            EXPECT_TRUE(response.body.empty());
            EXPECT_NE(response.error.find("larger"), std::string::npos) << response.error;
        } else {
            EXPECT_EQ(response.body, TestServer::kFile);
        }
    }
}

// At the client's default threshold, /drip's two bytes a second already count as too slow.
TEST(CurlHttpClient, AServerTricklingItsAnswerIsGivenUp) {
    // A trickle of two bytes a second is too slow for the client as it is built.
    EXPECT_GT(CurlHttpClient::Options{}.lowSpeedBytesPerSecond, 2);
    TestServer server;
    CurlHttpClient::Options options;
    // 100 bytes/s over 2 s: the drip gives about four bytes in that window, so the client gives up
    // on its own, neither aborted nor too large.
    options.lowSpeedBytesPerSecond = 100;
    options.lowSpeedSeconds = 2;
    CurlHttpClient client(options);
    auto result = std::async(std::launch::async, [&] { return client.send(get(server.url("/drip"))); });
    ASSERT_EQ(result.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const HttpResponse response = result.get();
    EXPECT_FALSE(response.ok);
    EXPECT_FALSE(response.aborted);
    EXPECT_FALSE(response.tooLarge);
    EXPECT_NE(response.error.find("too slow"), std::string::npos) << response.error;
}

// Four threads share one client at once; each must get the whole, unmixed file.
TEST(CurlHttpClient, ParallelSendsOfOneClient) {
    TestServer server;
    CurlHttpClient client;
    std::vector<std::future<HttpResponse>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(
            std::async(std::launch::async, [&] { return client.send(get(server.url("/file"))); }));
    for (auto& result : results) {
        const HttpResponse response = result.get();
        EXPECT_TRUE(response.ok) << response.error;
        EXPECT_EQ(response.body, TestServer::kFile);
    }
}

// An enabled proxy receives the absolute URL, query bytes included, and the origin is never asked.
TEST(CurlHttpClient, ProxyEnabledGetsAbsoluteTarget) {
    TestServer origin;
    TestServer proxy;
    CurlHttpClient client;
    const HttpProxy setting{true, "127.0.0.1", proxy.port()};
    client.setProxy(setting);
    EXPECT_EQ(client.proxy(), setting);
    // no_proxy from the environment must not bypass the proxy the user chose.
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    const std::string url = origin.url("/echo?q=" + kGbkArea);
    const HttpResponse response = client.send(get(url));
    ::unsetenv("no_proxy");
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "proxied");
    EXPECT_EQ(proxy.last().target, url);
    EXPECT_TRUE(origin.seen().empty());
}

// After the proxy is switched off again, proxy variables in the environment pointing at the test
// proxy must be ignored, and the origin answers directly.
TEST(CurlHttpClient, ProxyDisabledIgnoresEnvironment) {
    TestServer origin;
    TestServer proxy;
    CurlHttpClient client;
    client.setProxy({true, "127.0.0.1", proxy.port()});
    client.setProxy({});
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::setenv(name, proxy.url("").c_str(), 1);
    const HttpResponse response = client.send(get(origin.url("/echo")));
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
        ::unsetenv(name);
    EXPECT_TRUE(response.ok) << response.error;
    EXPECT_EQ(response.body, "hello");
    EXPECT_TRUE(proxy.seen().empty());
}

}  // namespace
