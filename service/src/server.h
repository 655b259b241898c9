#pragma once
// The demo service on one HTTP server:
//   SiteBase    = http://HOST:PORT/              web pages, "download.php", "update.htm"
//   ServiceBase = SiteBase + "tonebrook3.0/"     scripts, one function each
//   FileBase    = SiteBase + "files/"            song files, radio streams, "lrc/" lyric files,
//                                                "update/" a published installer

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "catalogue.h"
#include "query.h"

namespace tb::service {

// What a script sees of its request.
struct ScriptRequest {
    Query query;              // the query values as bytes (GBK as the client sent them)
    std::string siteBase;     // "http://host:port/" as the client addressed the service
    std::string serviceBase;  // siteBase + "tonebrook3.0/"
    std::string fileBase;     // siteBase + "files/"
};

// A script under ServiceBase: answers a request with GBK bytes.
using Script = std::function<std::string(const ScriptRequest&)>;

class Server {
public:
    // `catalogue` must outlive the server. `quiet` drops the request log on stdout.
    Server(const Catalogue& catalogue, bool quiet);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Serves `script` as ServiceBase + name (for example "get_xinge.php"). Call before run().
    void addScript(const std::string& name, Script script);

    // Publishes the update in `dir` (made by the build's demo publisher): its update.htm
    // answers the version check, its installer "setup" and signature "setup.sig" lie under
    // FileBase + "update/". Call before run().
    void publishUpdate(const std::filesystem::path& dir);

    // Binds the listening socket; port 0 picks a free one. The bound port, or -1.
    int bind(const std::string& host, int port);

    // Serves until stop(); false when it could not serve at all.
    bool run();

    // Ends run() from any thread: open streams end, waiting connections close.
    void stop();

    // Radio streams being sent right now.
    int activeStreams() const;

    // For tests of a listener that loses its station: ends every radio stream being sent
    // now, as a dropped connection would. Streams asked for later run as usual.
    void cutStreams();
    // While on, a radio stream asked for is answered 503, as by a station that is down.
    void refuseStreams(bool on);

    // SiteBase of the bound socket, "http://HOST:PORT/".
    std::string siteBase() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;  // the HTTP server, routes and caches
};

}  // namespace tb::service
