#pragma once
// Reads the title, artist and album a song file's tag holds. Called on worker threads.

#include <QString>

#include <filesystem>
#include <optional>

namespace tb::ports {

// The tag fields a favourites row shows; empty where the tag has none.
struct SongTags {
    QString title;
    QString artist;
    QString album;
};

class TagReader {
public:
    virtual ~TagReader() = default;
    // The tag of the file at `path`; an empty set for a readable file without a tag,
    // nullopt when the file cannot be read as a song file at all.
    virtual std::optional<SongTags> read(const std::filesystem::path& path) = 0;
};

}  // namespace tb::ports
