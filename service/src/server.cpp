#include "server.h"

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

#include "audiolibrary.h"
#include "base/files.h"
#include "base/gbk.h"
#include "lrc.h"
#include "query.h"
#include "radiostream.h"
#include "sitepages.h"

namespace tb::service {

namespace {

constexpr const char* kServicePrefix = "tonebrook3.0/";
constexpr const char* kHtml = "text/html; charset=GBK";
// Bytes of one radio chunk: a tenth of a second.
constexpr size_t kRadioChunkBytes = 4410;

using Bytes = std::shared_ptr<const std::string>;

// Answers a GET or HEAD for a whole file of `size` bytes, honouring a single byte range.
// The library's own range handling labels clamped and unsatisfiable ranges wrongly
// (a range past the end gets "bytes 2000-999/1000"), so single ranges are done here.
// `load` gives the bytes and runs only once they are sent, so a HEAD renders nothing.
void serveBytes(const httplib::Request& req, httplib::Response& res, size_t size, std::function<Bytes()> load,
                const std::string& type) {
    size_t start = 0;
    size_t length = size;
    res.set_header("Accept-Ranges", "bytes");
    if (!req.ranges.empty()) {
        const auto range = req.ranges.front();
        const bool single = req.ranges.size() == 1;
        // The request object is the server's own, only handed to handlers as const.
        const_cast<httplib::Request&>(req).ranges.clear();
        if (single) {
            size_t last = size == 0 ? 0 : size - 1;
            bool satisfiable = size > 0;
            if (range.first < 0) {  // the last N bytes
                satisfiable = satisfiable && range.second > 0;
                start =
                    size > static_cast<size_t>(range.second) ? size - static_cast<size_t>(range.second) : 0;
            } else {
                start = static_cast<size_t>(range.first);
                satisfiable = satisfiable && start < size;
                if (range.second >= 0 && static_cast<size_t>(range.second) < last)
                    last = range.second;
            }
            if (!satisfiable) {
                res.status = 416;
                res.set_header("Content-Range", "bytes */" + std::to_string(size));
                return;
            }
            length = last - start + 1;
            res.status = 206;
            res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(last) +
                                                "/" + std::to_string(size));
        }
        // Several ranges at once: the whole file instead, which a server may always send.
    }
    auto bytes = std::make_shared<Bytes>();  // loaded on the first chunk, kept for the others
    res.set_content_provider(
        length, type,
        [bytes, load = std::move(load), start, size](size_t offset, size_t count, httplib::DataSink& sink) {
            if (!*bytes)
                *bytes = load();
            if ((*bytes)->size() != size)
                return false;  // never send what was not announced
            return sink.write((*bytes)->data() + start + offset, count);
        });
}

void serveBytes(const httplib::Request& req, httplib::Response& res, Bytes bytes, const std::string& type) {
    const size_t size = bytes->size();
    serveBytes(
        req, res, size, [bytes] { return bytes; }, type);
}

}  // namespace

struct Server::Impl {
    explicit Impl(const Catalogue& c)
        : catalogue(c),
          audio(c) {}

    const Catalogue& catalogue;             // outlives the server
    AudioLibrary audio;                     // rendered songs and station loops
    httplib::Server http;                   // the one listening server
    std::map<std::string, Script> scripts;  // by name under ServiceBase; fixed once run() starts
    std::string host = "127.0.0.1";         // bound address
    int port = -1;                          // bound port
    std::mutex runMutex;                    // orders the start of run() against stop()
    bool stopRequested = false;             // stop() was called; guarded by runMutex
    std::atomic<bool> running{false};       // run() is inside the library's loop or on its way
    std::atomic<bool> stopping{false};      // asks open radio streams to end
    std::atomic<int> streams{0};            // radio streams being sent
    std::atomic<unsigned> cuts{0};          // counts cutStreams(); a stream ends when it moves on
    std::atomic<bool> refusing{false};      // radio streams are answered 503
    RadioStream::Clock::time_point onAir = RadioStream::Clock::now();  // when the stations began
    std::mutex logMutex;                                               // one log line at a time
    std::filesystem::path updateDir;  // the published update, empty when none; fixed once run() starts

    // SiteBase as this request addressed the service (its Host header), else the bound socket's.
    std::string siteBaseFor(const httplib::Request& req) const {
        const std::string h = req.get_header_value("Host");
        return "http://" + (h.empty() ? host + ":" + std::to_string(port) : h) + "/";
    }

    void serveScript(const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        auto it = scripts.find(name);
        if (it == scripts.end()) {
            res.status = 404;
            return;
        }
        ScriptRequest sr;
        sr.query = Query::parse(req.target);
        sr.siteBase = siteBaseFor(req);
        sr.serviceBase = sr.siteBase + kServicePrefix;
        sr.fileBase = sr.siteBase + "files/";
        std::string body = it->second(sr);
        const bool xml = body.rfind("<?xml", 0) == 0;
        res.set_content(body, xml ? "text/xml; charset=GBK" : kHtml);
    }

    void serveFile(const httplib::Request& req, httplib::Response& res) {
        // The decoded path holds the GBK bytes the client encoded; the catalogue is UTF-8.
        const std::string path = base::fromGbk(std::string(req.matches[1]));
        if (path.rfind("lrc/", 0) == 0) {
            for (const Song& song : catalogue.songs()) {
                if (lrcPath(song.id) != path)
                    continue;
                if (!song.melody.hasLyrics())
                    break;
                serveBytes(req, res, std::make_shared<const std::string>(base::toGbk(makeLrc(song))),
                           "text/plain; charset=GBK");
                return;
            }
            res.status = 404;
            return;
        }
        if (!updateDir.empty() && (path == "update/setup" || path == "update/setup.sig")) {
            if (auto bytes = base::readFile(updateDir / path.substr(7))) {
                serveBytes(req, res, std::make_shared<const std::string>(std::move(*bytes)),
                           "application/octet-stream");
                return;
            }
            res.status = 404;
            return;
        }
        if (const Song* song = catalogue.songByUrl(path)) {
            serveBytes(
                req, res, AudioLibrary::songFileSize(*song), [this, song] { return audio.songFile(*song); },
                "audio/wav");
            return;
        }
        if (const Station* station = catalogue.stationByStream(path)) {
            serveStream(res, *station);
            return;
        }
        res.status = 404;
    }

    void serveStream(httplib::Response& res, const Station& station) {
        if (refusing) {
            res.status = 503;
            return;
        }
        auto stream = std::make_shared<RadioStream>(audio.stationLoop(station), onAir);
        ++streams;
        const unsigned cut = cuts;
        res.set_header("Cache-Control", "no-cache");
        res.set_chunked_content_provider(
            "audio/wav",
            [this, stream, cut](size_t, httplib::DataSink& sink) {
                if (stopping || cuts != cut)
                    return false;
                auto wait = stream->waitBeforeNext();
                if (wait > RadioStream::Clock::duration::zero()) {
                    // Short naps, so a stop or a vanished listener is noticed soon.
                    std::this_thread::sleep_for(
                        std::min<RadioStream::Clock::duration>(wait, std::chrono::milliseconds(50)));
                    return sink.is_writable();
                }
                const std::string chunk = stream->next(kRadioChunkBytes);
                return sink.write(chunk.data(), chunk.size());
            },
            [this](bool) { --streams; });
    }

    void servePage(const httplib::Request& req, httplib::Response& res) {
        const std::string page = req.matches[1];
        const std::string site = siteBaseFor(req);
        if (page.empty() || page == "index.htm" || page == "index.html" || page == "index.php") {
            res.set_content(indexPage(catalogue, site), kHtml);
        } else if (page == "update.htm") {
            res.set_content(updateAnswer(catalogue, site, updateDir), kHtml);
        } else if (page == "download.php") {
            res.set_content(downloadPage(site), kHtml);
        } else {
            res.set_content(namedPage(page, Query::parse(req.target)), kHtml);
        }
    }
};

Server::Server(const Catalogue& catalogue, bool quiet)
    : d(std::make_unique<Impl>(catalogue)) {
    // The library writes with plain send(): a listener that hangs up mid-stream would
    // otherwise end the whole process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // Every radio listener holds a worker for as long as it listens.
    d->http.new_task_queue = [] { return new httplib::ThreadPool(64); };
    d->http.Get(std::string("/") + kServicePrefix + "(.*)",
                [this](const httplib::Request& req, httplib::Response& res) { d->serveScript(req, res); });
    d->http.Get("/files/(.*)",
                [this](const httplib::Request& req, httplib::Response& res) { d->serveFile(req, res); });
    d->http.Get("/(.*)",
                [this](const httplib::Request& req, httplib::Response& res) { d->servePage(req, res); });
    if (!quiet) {
        d->http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            std::lock_guard lock(d->logMutex);
            // Passwords and session keys travel in the query; they stay out of the log.
            std::cout << req.method << " " << Query::logged(req.target) << " " << res.status << std::endl;
        });
    }
}

Server::~Server() {
    stop();
}

void Server::addScript(const std::string& name, Script script) {
    d->scripts[name] = std::move(script);
}

void Server::publishUpdate(const std::filesystem::path& dir) {
    d->updateDir = dir;
}

int Server::bind(const std::string& host, int port) {
    d->host = host;
    if (port == 0) {
        d->port = d->http.bind_to_any_port(host);
    } else {
        d->port = d->http.bind_to_port(host, port) ? port : -1;
    }
    return d->port;
}

bool Server::run() {
    {
        std::lock_guard lock(d->runMutex);
        if (d->port < 0 || d->stopRequested)
            return false;
        d->running = true;
    }
    const bool served = d->http.listen_after_bind();
    d->running = false;
    return served;
}

void Server::stop() {
    {
        std::lock_guard lock(d->runMutex);
        d->stopRequested = true;
    }
    d->stopping = true;
    // The library ignores a stop that comes before its loop has begun: wait for it to begin.
    while (d->running && !d->http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    d->http.stop();
}

int Server::activeStreams() const {
    return d->streams;
}

void Server::cutStreams() {
    ++d->cuts;
}

void Server::refuseStreams(bool on) {
    d->refusing = on;
}

std::string Server::siteBase() const {
    return "http://" + d->host + ":" + std::to_string(d->port) + "/";
}

}  // namespace tb::service
