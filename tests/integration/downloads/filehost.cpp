/*
 * Serves one in-memory file over loopback HTTP under "/files/", answering HEAD and GET the way the
 * mode and the faults set by the test say. The setters change state under the mutex, and serve
 * reads that state again for each request. serve logs the request, then copies the mode and takes
 * the one-shot cut under the lock. It then builds a streaming body whose provider runs on the
 * server's thread, checks the hold and counts the bytes it sends. A body parked at the hold waits
 * on changed_ until release() clears holdAt_ or the destructor sets closing_.
 */
#include "filehost.h"

#include <algorithm>
#include <memory>

namespace tb::downloads_test {

namespace {

// Largest slice that one provider call writes. The hold check also uses it as the window in which
// the current offset counts as reaching holdAt_.
constexpr size_t kChunk = 65536;

}  // namespace

FileHost::FileHost(std::string content)
    : content_(std::move(content)) {
    // Every path under /files/ goes to serve, so any file name gets the same content. The route is
    // registered before start(), so the first request already finds it.
    http_.server().Get("/files/(.*)",
                       [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    http_.start();
}

FileHost::~FileHost() {
    {
        std::lock_guard lock(mutex_);
        // Set and signalled before http_.stop(), so a provider parked at the hold returns false
        // and the stop can finish instead of waiting on it forever.
        closing_ = true;
        changed_.notify_all();
    }
    http_.stop();
}

void FileHost::setMode(Mode mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

void FileHost::setHeadExtra(int64_t extra) {
    std::lock_guard lock(mutex_);
    headExtra_ = extra;
}

void FileHost::cutNextAfter(int64_t bytes) {
    std::lock_guard lock(mutex_);
    cutAfter_ = bytes;
}

void FileHost::holdAt(int64_t offset) {
    std::lock_guard lock(mutex_);
    // Bodies already streaming see this too, because the provider reads holdAt_ again on every
    // call.
    holdAt_ = offset;
}

bool FileHost::holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

void FileHost::release() {
    std::lock_guard lock(mutex_);
    // -1 ends the current wait and also lets every later body pass without holding.
    holdAt_ = -1;
    changed_.notify_all();
}

std::vector<std::string> FileHost::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

int64_t FileHost::bodyBytesSent() const {
    std::lock_guard lock(mutex_);
    return sent_;
}

void FileHost::serve(const httplib::Request& req, httplib::Response& res) {
    const bool head = req.method == "HEAD";
    const int64_t size = int64_t(content_.size());
    Mode mode;
    int64_t cut = -1;
    {
        std::lock_guard lock(mutex_);
        std::string line = req.method;
        if (req.has_header("Range"))
            line += " " + req.get_header_value("Range");
        requests_.push_back(line);
        mode = mode_;
        // Only a GET takes the cut, and it resets the cut to -1, so exactly one body is cut; a
        // HEAD in between leaves it armed.
        if (!head) {
            cut = cutAfter_;
            cutAfter_ = -1;
        }
        if (head && mode != Mode::NotFound) {
            // The announced length is all a HEAD carries; the body is never asked for.
            res.set_header("Accept-Ranges", "bytes");
            // The provider refuses at once, and only the length goes out. Example: a 1000-byte
            // file with an extra of 100 announces 1100.
            res.set_content_provider(size_t(size + headExtra_), "application/octet-stream",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
    }
    if (mode == Mode::NotFound) {
        res.status = 404;
        res.set_content("no such file", "text/plain");
        return;
    }
    int64_t start = 0;
    // Only the first range is used and its end is ignored, so the body always runs to the file's
    // end. WrongRangeStart answers 206 from byte 0 whatever start was asked.
    if (!req.ranges.empty() && mode != Mode::IgnoreRanges) {
        const auto range = req.ranges.front();
        start = mode == Mode::WrongRangeStart ? 0 : range.first;
        // Example: for a 1000-byte file, "bytes=1000-" gets 416 with no body.
        if (start >= size) {
            res.status = 416;
            return;
        }
        res.status = 206;
        // Example: for a 1000-byte file, "bytes=400-" gets "bytes 400-999/1000" and a 600-byte
        // body.
        res.set_header("Content-Range", "bytes " + std::to_string(start) + "-" + std::to_string(size - 1) +
                                            "/" + std::to_string(size));
    }
    // The library would answer ranges itself: this host decides.
    const_cast<httplib::Request&>(req).ranges.clear();
    res.set_content_provider(size_t(size - start), "application/octet-stream",
                             [this, start, cut](size_t offset, size_t length, httplib::DataSink& sink) {
                                 const int64_t at = start + int64_t(offset);
                                 {
                                     std::unique_lock lock(mutex_);
                                     // Holds when holdAt_ lies in [at, at+kChunk). Example: with
                                     // the hold at 102400 and at 65536, the first 36864 bytes go
                                     // out; the next call starts at 102400, before is 0, and it
                                     // waits there.
                                     if (holdAt_ >= 0 && at + int64_t(kChunk) > holdAt_ && at <= holdAt_) {
                                         // Sends up to the hold, then waits there.
                                         const size_t before = size_t(holdAt_ - at);
                                         if (before > 0) {
                                             // Unlocked around the write, so the test's calls are
                                             // not blocked while the socket drains.
                                             lock.unlock();
                                             if (!sink.write(content_.data() + at, before))
                                                 return false;
                                             lock.lock();
                                             sent_ += int64_t(before);
                                             return true;
                                         }
                                         holding_ = true;
                                         changed_.wait(lock, [this] { return holdAt_ < 0 || closing_; });
                                         holding_ = false;
                                         if (closing_)
                                             return false;
                                     }
                                 }
                                 size_t count = std::min(length, kChunk);
                                 // The cut counts body bytes from this response's start, not file
                                 // offsets. Example: with a cut of 1000, the first call sends 1000
                                 // bytes and the next one returns false.
                                 if (cut >= 0 && int64_t(offset) + int64_t(count) > cut) {
                                     if (int64_t(offset) >= cut)
                                         return false;  // the connection closes mid-body
                                     count = size_t(cut - int64_t(offset));
                                 }
                                 if (!sink.write(content_.data() + at, count))
                                     return false;
                                 // sent_ counts only bytes the sink accepted.
                                 std::lock_guard lock(mutex_);
                                 sent_ += int64_t(count);
                                 return true;
                             });
}

}  // namespace tb::downloads_test
