#pragma once
// The short-lived worker threads of the client. Each runs one job; ending the program
// asks every job to stop and joins them all, so no thread outlives what it touches.

#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tb::shell {

class Workers {
public:
    Workers() = default;
    ~Workers() { shutdown(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `job` on a thread of its own. The job polls its stop token (a transfer
    // aborts through it). Ignored once shutdown() has begun.
    void start(std::function<void(std::stop_token)> job);

    // Asks every running job to stop and waits for all of them.
    void shutdown();

    // Jobs started and not yet finished.
    int running() const;

private:
    void reap();

    struct Job {
        std::jthread thread;
        bool done = false;
    };
    mutable std::mutex mutex_;
    std::list<Job> jobs_;
    bool closing_ = false;
};

}  // namespace tb::shell
