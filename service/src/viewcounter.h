#pragma once
// Plays reported through up_view.php, counted in memory since the service started.
// Thread-safe: scripts run on the server's worker threads.

#include <map>
#include <mutex>
#include <string>

namespace tb::service {

class ViewCounter {
public:
    // One more view of the song, station or magazine `id`.
    void add(const std::string& id);

    // Views of `id` counted so far.
    long count(const std::string& id) const;

private:
    mutable std::mutex mutex_;            // guards counts_
    std::map<std::string, long> counts_;  // by id; absent means none
};

}  // namespace tb::service
