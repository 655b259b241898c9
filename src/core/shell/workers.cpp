#include "core/shell/workers.h"

namespace tb::shell {

void Workers::start(std::function<void(std::stop_token)> job) {
    std::lock_guard lock(mutex_);
    if (closing_)
        return;
    reap();
    auto& slot = jobs_.emplace_back();
    Job* self = &slot;
    slot.thread = std::jthread([this, self, job = std::move(job)](std::stop_token stop) {
        job(stop);
        std::lock_guard lock(mutex_);
        self->done = true;
    });
}

void Workers::reap() {
    // Finished threads are joined here, under the lock, so the list stays short.
    for (auto it = jobs_.begin(); it != jobs_.end();) {
        if (it->done) {
            it->thread.join();
            it = jobs_.erase(it);
        } else {
            ++it;
        }
    }
}

void Workers::shutdown() {
    std::list<Job> jobs;
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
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
