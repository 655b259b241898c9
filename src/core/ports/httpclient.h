#pragma once
// HTTP for the workers. One HttpClient stands for one named client of the program
// (the catalogue's, the login's, the report's …): it holds that client's settings and
// cookies. Every call makes its own transfer, so two workers may use one client at once
// and each still behaves like a client of its own configured the same way.
// Calls block; they are made on worker threads only, never on the UI thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>

namespace tb::ports {

// The most bytes of an answer that is read whole (a catalogue page, the login and presence
// answers, the connection test, a lyric file). Generous for every one of them, and a bound
// on what a broken or hostile server can make the client hold and convert.
inline constexpr int64_t kWholeAnswerLimit = int64_t(4) << 20;

// How requests reach the network.
struct HttpProxy {
    bool enabled = false;  // false: straight to the server
    std::string host;      // proxy host or address
    int port = 80;         // proxy port
    bool operator==(const HttpProxy&) const = default;
};

struct HttpRequest {
    std::string url;              // complete address; query bytes go out as given
    bool head = false;            // HEAD instead of GET
    std::optional<int64_t> from;  // ask for the bytes from this offset on (a resume)
    // Receives the body piece by piece instead of collecting it; false aborts the transfer.
    std::function<bool(const char* data, size_t size)> sink;
    // Called now and then with the bytes received so far in this transfer and the bytes
    // the server announced for it (-1 when unknown); false aborts the transfer.
    std::function<bool(int64_t received, int64_t expected)> progress;
    // The most body bytes accepted; a larger answer (announced or received) aborts the
    // transfer with `tooLarge`. None: no limit (a song download); an error page is still
    // held to kWholeAnswerLimit.
    std::optional<int64_t> maxBody;
    // Asked before each redirect is followed, with the absolute address it leads to (the
    // client's own rules already hold for it); false ends the transfer there, ok false.
    // None: every redirect the client's rules allow is followed.
    std::function<bool(const std::string& url)> followRedirect;
};

struct HttpResponse {
    bool ok = false;             // a complete answer with a status below 400
    int status = 0;              // HTTP status, 0 when no answer came
    std::string body;            // the body, unless a sink took it
    int64_t contentLength = -1;  // Content-Length of the answer, -1 when not given
    bool aborted = false;        // stopped by the stop token, the sink or the progress callback
    // A resume (`from`) answered with other bytes than asked for: the whole file (200) or a
    // range starting elsewhere. Nothing of that body reached the sink; ok is false.
    bool rangeRefused = false;
    bool tooLarge = false;  // the body passed `maxBody`: aborted, ok false, body dropped
    std::string error;      // what failed, for the developer; never shown to the user
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Sends one request and waits for the whole answer. A request of the stop token
    // aborts the transfer promptly.
    virtual HttpResponse send(const HttpRequest& request, std::stop_token stop = {}) = 0;
    // Applies from the next request on; safe from any thread.
    virtual void setProxy(const HttpProxy& proxy) = 0;
    virtual HttpProxy proxy() const = 0;
};

}  // namespace tb::ports
