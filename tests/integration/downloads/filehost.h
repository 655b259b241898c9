#pragma once
// A file host on loopback for the transfer tests: one file under "files/", with HEAD and
// single byte ranges, and the faults a real host shows: a missing file, a range ignored or
// answered from the wrong place, a size that promises more than the body, a connection
// cut after some bytes, and a body held at some point until the test lets it go.

#include "fixtures/loopbackserver.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace tb::downloads_test {

class FileHost {
public:
    // How the host answers.
    enum class Mode {
        Ranges,           // 206 with the asked range
        IgnoreRanges,     // 200 with the whole file whatever was asked
        WrongRangeStart,  // 206 that always starts at 0
        NotFound,         // 404 for everything
    };

    explicit FileHost(std::string content);
    ~FileHost();

    // "http://127.0.0.1:PORT/files/".
    std::string fileBase() const { return http_.base() + "files/"; }
    const std::string& content() const { return content_; }

    void setMode(Mode mode);
    // The HEAD answer announces this many bytes more than the file has.
    void setHeadExtra(int64_t extra);
    // The next GET's connection closes after `bytes` of its body (once).
    void cutNextAfter(int64_t bytes);
    // GET bodies wait before sending the file's byte `offset` until release().
    void holdAt(int64_t offset);
    // True while a body waits at the hold.
    bool holding() const;
    void release();

    // Every request: "HEAD", "GET" or "GET bytes=N-".
    std::vector<std::string> requests() const;
    // Body bytes sent by GETs so far.
    int64_t bodyBytesSent() const;

private:
    void serve(const httplib::Request& request, httplib::Response& response);

    const std::string content_;          // the file
    mutable std::mutex mutex_;           // guards what follows
    std::condition_variable changed_;    // hold and release
    Mode mode_ = Mode::Ranges;           // how it answers
    int64_t headExtra_ = 0;              // added to the HEAD's length
    int64_t cutAfter_ = -1;              // next GET closes after this many bytes; -1 none
    int64_t holdAt_ = -1;                // bodies wait at this offset; -1 none
    bool holding_ = false;               // a body waits now
    bool closing_ = false;               // the host ends: nothing waits any more
    std::vector<std::string> requests_;  // what arrived
    int64_t sent_ = 0;                   // body bytes sent
    fixtures::LoopbackServer http_;      // last, so it stops before the rest goes
};

}  // namespace tb::downloads_test
