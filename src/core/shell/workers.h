#pragma once
// The short-lived worker threads of the client. Each runs one job; ending the program
// asks every job to stop and joins them all, so no thread outlives what it touches.
//
// A job's thread is made by a launcher thread, not by the caller: making a thread waits
// for any library being loaded meanwhile (the C library's loader lock), and the first
// sound or song loads libmpv for a few hundred ms; the UI thread must not wait for that.

#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <stop_token>
#include <thread>

namespace tb::shell {

class Workers {
public:
    Workers();
    ~Workers() { shutdown(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `job` on a thread of its own and returns without waiting for that thread to be
    // made; jobs start in the order they were handed in. The job polls its stop token (a
    // transfer aborts through it). Ignored once shutdown() has begun: false then.
    bool start(std::function<void(std::stop_token)> job);

    // Asks every job handed in to stop and waits for all of them; a job not started yet
    // still runs, with its stop already asked for.
    void shutdown();

    // Jobs handed in and not yet finished.
    int running() const;

private:
    struct Job {
        std::function<void(std::stop_token)> work;  // until its thread is made
        std::jthread thread;
        bool launched = false;  // `thread` is set
        bool done = false;      // the job has returned
    };

    // The launcher thread: makes the threads of the jobs waiting, in order.
    void launch();
    void reap();

    mutable std::mutex mutex_;
    std::condition_variable_any waiting_;  // a job was handed in, or shutdown began
    std::list<Job> jobs_;
    std::deque<Job*> unlaunched_;  // jobs whose thread is still to be made, in order
    bool closing_ = false;
    std::thread launcher_;  // made last, once the rest is in place
};

}  // namespace tb::shell
