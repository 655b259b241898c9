#pragma once
// Rendered sound of the catalogue, made on first request and kept in memory.
// Thread-safe: the server's worker threads share one library.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue.h"

namespace tb::service {

class AudioLibrary {
public:
    using Samples = std::shared_ptr<const std::vector<int16_t>>;

    // Song files kept at once; older ones are rendered again when asked for.
    static constexpr size_t kKeptFiles = 32;

    explicit AudioLibrary(const Catalogue& catalogue);

    // The song's WAV file as served under its Url.
    std::shared_ptr<const std::string> songFile(const Song& song);

    // The length of songFile(song), known without rendering it.
    static size_t songFileSize(const Song& song);

    // One round of a station's playlist in the station's timbre, with a pause after each song.
    Samples stationLoop(const Station& station);

private:
    const Catalogue& catalogue_;  // outlives the library
    std::mutex mutex_;            // guards the caches; held while rendering
    std::map<std::string, std::shared_ptr<const std::string>> files_;  // by song id
    std::deque<std::string> fileOrder_;                                // ids in files_, oldest first
    std::map<std::string, Samples> loops_;                             // by station id
};

}  // namespace tb::service
