#include "core/shell/workers.h"

namespace tb::shell {

Workers::Workers()
    : launcher_([this] { launch(); }) {}

bool Workers::start(std::function<void(std::stop_token)> job) {
    {
        std::lock_guard lock(mutex_);
        if (closing_)
            return false;
        reap();
        Job& slot = jobs_.emplace_back();
        slot.work = std::move(job);
        unlaunched_.push_back(&slot);
    }
    waiting_.notify_one();
    return true;
}

void Workers::launch() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Jobs handed in before shutdown are all started, even once it has begun.
        waiting_.wait(lock, [&] { return !unlaunched_.empty() || closing_; });
        if (unlaunched_.empty())
            return;
        Job* job = unlaunched_.front();
        unlaunched_.pop_front();
        auto work = std::move(job->work);
        // Made without the lock: start() must never wait for a thread being made.
        lock.unlock();
        std::jthread thread([this, job, work = std::move(work)](std::stop_token jobStop) {
            work(jobStop);
            std::lock_guard done(mutex_);
            job->done = true;
        });
        lock.lock();
        job->thread = std::move(thread);
        job->launched = true;
    }
}

void Workers::reap() {
    // Finished threads are joined here, under the lock, so the list stays short.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->done && it->launched) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

void Workers::shutdown() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    waiting_.notify_all();
    // Every job handed in has its thread once the launcher is gone.
    if (launcher_.joinable())
        launcher_.join();
    std::list<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    for (auto& j : jobs)
        j.thread.request_stop();
    for (auto& j : jobs)
        if (j.thread.joinable())
            j.thread.join();
}

int Workers::running() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& j : jobs_)
        n += j.done ? 0 : 1;
    return n;
}

}  // namespace tb::shell
