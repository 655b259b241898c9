#pragma once
// The HTTP client over libcurl. One instance is one named client of the program: it
// keeps that client's cookies (shared by all its transfers) and its proxy setting.
// Every send() makes a transfer of its own, so several threads may send at once.
//
// Behaviour worth knowing:
// - Redirects are followed (up to five), only to http and https and never from https
//   to http, and where the request's followRedirect agrees; a Location elsewhere ends the
//   transfer (ok false) before anything goes there.
// - There is no overall time limit (a song download may take long), but connecting
//   gives up after 20 s and a transfer that moves less than 1 KiB/s for 30 s ends, so a
//   server that trickles its answer cannot hold a login, presence or lyric fetch open.
// - A request with `maxBody` ends as soon as the answer announces or delivers more:
//   tooLarge is set, ok is false and the body is dropped.
// - A body of an answer with status 400 or more goes to `body`, never to the sink, so
//   an error page cannot end up inside a downloaded file. Such a page longer than
//   ports::kWholeAnswerLimit ends the transfer with tooLarge, whatever `maxBody` says.
// - A resume (`from`) of a file that is already complete answers 416: ok is false.
//   A server that ignores the range and answers 200, or a 206 that starts elsewhere, fails
//   the transfer with rangeRefused set, before any of its body reaches the sink.
// - `expected` in the progress callback is the Content-Length of this answer, which
//   for a resume is the size of the rest, not of the whole file.
// - With the proxy disabled no proxy is used at all; the environment's http_proxy
//   and no_proxy are ignored, since the program decides about the proxy itself.
// - Query bytes go out exactly as given, raw bytes above 0x7F included. A URL that
//   holds spaces or control bytes is refused (ok false) rather than altered.
// - Nothing is logged.

#include "core/ports/httpclient.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tb::platform {

class CurlHttpClient : public ports::HttpClient {
public:
    // Request headers sent with every call.
    struct Options {
        std::string userAgent = "Tonebrook3.0";  // User-Agent
        std::string accept = "text/html, */*";   // Accept
        bool noCache = false;                    // asks caches on the way for a fresh answer
        long lowSpeedBytesPerSecond = 1024;      // a transfer slower than this …
        long lowSpeedSeconds = 30;               // … for this long is taken for dead
        std::string caFile;                      // trusted certificates (PEM); empty: the system's
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    // No send() may still be running.
    ~CurlHttpClient() override;

    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    ports::HttpResponse send(const ports::HttpRequest& request, std::stop_token stop = {}) override;
    void setProxy(const ports::HttpProxy& proxy) override;
    ports::HttpProxy proxy() const override;

    // Whether a redirect from address `from` to `location` (absolute or relative) is followed.
    static bool redirectAllowed(std::string_view from, std::string_view location);
    // The absolute address `location` names, resolved against `from`, when the redirect is
    // followed; nullopt when it is not.
    static std::optional<std::string> redirectTarget(std::string_view from, std::string_view location);

private:
    struct Share;  // the libcurl share with its locks

    Options options_;                // headers of every request
    std::unique_ptr<Share> share_;   // cookie jar and DNS cache of this client's transfers
    mutable std::mutex proxyMutex_;  // guards proxy_
    ports::HttpProxy proxy_;         // applied from the next send() on
};

}  // namespace tb::platform
