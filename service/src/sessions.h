#pragma once
// Sessions opened by login.php, kept in memory until the service stops (the client never
// logs out). Thread-safe: scripts run on the server's worker threads.

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace tb::service {

class Sessions {
public:
    using Clock = std::chrono::steady_clock;

    // A new session of `account` on the computer `client`: its key, 40 random hex digits.
    // A session the same account had on the same computer ends, so repeated logins do not pile up.
    std::string open(const std::string& account, const std::string& client, Clock::time_point now);

    // True when `key` is a session of `account`; the session then counts as seen at `now`.
    bool touch(const std::string& key, const std::string& account, Clock::time_point now);

    // Accounts with a session seen within `window` before `now`, each counted once.
    int online(Clock::time_point now, Clock::duration window) const;

private:
    // One login.
    struct Session {
        std::string account;     // the account's name
        std::string client;      // the computer it logged in from
        Clock::time_point seen;  // its login or its latest presence report
    };

    mutable std::mutex mutex_;                 // guards sessions_
    std::map<std::string, Session> sessions_;  // by key
};

}  // namespace tb::service
