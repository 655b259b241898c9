#pragma once
// Tiny song files made at test time: ffmpeg encodes a short silence, tags are added by
// ffmpeg or written byte by byte where an old tagger's bytes are the point.

#include <filesystem>
#include <string>

namespace tb::favourites::test {

// Encodes 0.2 s of silence into `path` (the format from its ending) with the given
// metadata, none when all are empty. False when ffmpeg failed.
bool encodeSong(const std::filesystem::path& path, const std::string& title = {},
                const std::string& artist = {}, const std::string& album = {});

// The 128-byte ID3v1 tag with raw (GBK) bytes for title, artist and album.
std::string id3v1Tag(const std::string& title, const std::string& artist, const std::string& album);

// An ID3v2.3 tag with one text frame per field, marked Latin-1 and holding raw bytes.
std::string id3v2Latin1Tag(const std::string& title, const std::string& artist, const std::string& album);

}  // namespace tb::favourites::test
