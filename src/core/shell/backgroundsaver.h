#pragma once
// Writes a file off the UI thread. A file rewritten every second while something runs
// (a transfer's progress) must not make the window wait on the disk each time.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace tb::shell {

class BackgroundSaver {
public:
    BackgroundSaver() = default;
    // Finishes the writes asked for, then ends the thread.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver&) = delete;
    BackgroundSaver& operator=(const BackgroundSaver&) = delete;

    // Runs `write` on the saver's thread. A write still waiting is replaced: only the
    // newest content matters. `write` must own everything it touches.
    void save(std::function<void()> write);

    // Returns once every write asked for so far is done, so a write made after it on
    // the caller's thread cannot be overtaken by an older one.
    void flush();

private:
    void run(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::function<void()> pending_;  // the newest write not yet begun
    bool writing_ = false;           // a write is running on the thread
    std::jthread thread_;            // started at the first save
};

}  // namespace tb::shell
