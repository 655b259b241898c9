/*
 * Holds at most one pending write and runs it on a thread started at the first save. flush waits
 * until nothing is pending or running, and the destructor flushes before stopping the thread.
 */
#include "core/shell/backgroundsaver.h"

namespace tb::shell {

BackgroundSaver::~BackgroundSaver() {
    if (thread_.joinable()) {
        flush();
        thread_.request_stop();
        thread_.join();
    }
}

void BackgroundSaver::save(std::function<void()> write) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(write);
    if (!thread_.joinable())
        thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
    changed_.notify_all();
}

void BackgroundSaver::flush() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !writing_; });
}

void BackgroundSaver::run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The wait also returns when a stop is requested, so an empty pending_ here means stop.
        changed_.wait(lock, stop, [this] { return bool(pending_); });
        if (!pending_)
            return;  // asked to stop with nothing left to write
        std::function<void()> write = std::move(pending_);
        pending_ = nullptr;
        writing_ = true;
        // Unlocked during the write, so save can queue a newer write and flush can wait without
        // holding up the UI.
        lock.unlock();
        write();
        lock.lock();
        writing_ = false;
        changed_.notify_all();
    }
}

}  // namespace tb::shell
