/*
 * Renders catalogue audio on first request and keeps it in memory, all under one mutex that stays
 * held while rendering. songFile synthesizes a song's melody in the song's timbre and wraps the
 * result as a WAV string, keeping the newest kKeptFiles of them. stationLoop joins a station's
 * playlist in the station's timbre and keeps it per station with no eviction. Both return shared
 * pointers, so dropping data from a cache never frees data a caller still holds.
 */
#include "audiolibrary.h"

#include "synth.h"
#include "wav.h"

namespace tb::service {

AudioLibrary::AudioLibrary(const Catalogue& catalogue)
    : catalogue_(catalogue) {}

std::shared_ptr<const std::string> AudioLibrary::songFile(const Song& song) {
    std::lock_guard lock(mutex_);
    if (auto it = files_.find(song.id); it != files_.end())
        return it->second;
    auto file = std::make_shared<const std::string>(
        wavFile(Synth::render(song.melody, song.timbre), Synth::kSampleRate));
    // Eviction follows insertion order. A cache hit does not move its id in fileOrder_, so even a
    // constantly requested file leaves after 32 later misses.
    if (fileOrder_.size() >= kKeptFiles) {
        files_.erase(fileOrder_.front());  // a transfer still sending it keeps its own reference
        fileOrder_.pop_front();
    }
    files_[song.id] = file;
    fileOrder_.push_back(song.id);
    return file;
}

size_t AudioLibrary::songFileSize(const Song& song) {
    // The header length plus two bytes per int16_t sample. No lock is needed because nothing is
    // rendered and no cache is touched.
    return wavHeader(0, Synth::kSampleRate).size() + 2 * Synth::sampleCount(song.melody);
}

AudioLibrary::Samples AudioLibrary::stationLoop(const Station& station) {
    std::lock_guard lock(mutex_);
    // operator[] inserts an empty slot on the first request. It is filled before the lock is
    // released, so other callers see it either absent or full.
    auto& slot = loops_[station.id];
    if (slot)
        return slot;
    auto loop = std::make_shared<std::vector<int16_t>>();
    for (const auto& id : station.playlist) {
        const Song* song = catalogue_.songById(id);
        if (!song)
            continue;
        const auto samples = Synth::render(song->melody, station.timbre);
        loop->insert(loop->end(), samples.begin(), samples.end());
        loop->insert(loop->end(), Synth::kSampleRate, 0);  // a second of quiet between songs
    }
    // A station whose songs are all missing still gets one second of silence, so a loop is never
    // empty.
    if (loop->empty())
        loop->assign(Synth::kSampleRate, 0);
    slot = std::move(loop);
    return slot;
}

}  // namespace tb::service
