#pragma once
// Whole-file reads and atomic rewrites. Every file the programs write goes through
// replaceFile, so a failed write never leaves a half file behind.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tb::base {

// The most bytes a whole-file read takes unless its caller says otherwise: far beyond any
// settings, list or lyric file the programs write.
inline constexpr uint64_t kReadLimit = uint64_t(64) << 20;

// The whole regular file as bytes; nullopt when it cannot be read, is no regular file
// (a FIFO or device planted under the name is never waited on) or holds more than `limit`
// bytes. Read piece by piece: a file's announced size (a sparse file's is any) is never
// trusted for memory.
[[nodiscard]] std::optional<std::string> readFile(const std::filesystem::path& path,
                                                  uint64_t limit = kReadLimit);

// Opens the folder `path` for openat(): its parent as named (a folder the user chose may be a
// link), its last component only when it is a folder itself, never through a link planted
// under its name. -1 when it cannot be opened or is no folder.
int openOwnFolder(const std::filesystem::path& path);

// Writes a temporary file beside `path`, flushes it and renames it over `path`.
// On failure the old file stays whole and the temporary file is removed. A link at `path`
// is replaced, never followed. A new file is 0600; a replaced one keeps its owner's bits
// of the old mode, or is 0600 with `privateFile`. Other users never get to read it.
[[nodiscard]] bool replaceFile(const std::filesystem::path& path, std::string_view bytes,
                               bool privateFile = false);

// Removes from `dir` the temporary files replaceFile leaves when its process is killed
// mid-write ("." name ".tmp." pid "." n) whose process is gone. Meant for start-up: a
// name carrying this process's id is an older process's, since this one wrote nothing yet.
void removeStaleTemporaries(const std::filesystem::path& dir);

// Reads a GBK text file split at CR LF, a lone LF or a lone CR into UTF-8 lines.
// A last line without a line end counts; a trailing line end adds no empty line.
// Nothing when the file holds more than `limit` bytes.
std::optional<std::vector<std::string>> readGbkLines(const std::filesystem::path& path,
                                                     uint64_t limit = kReadLimit);

// Writes UTF-8 lines as GBK, each ending with CR LF, through replaceFile.
[[nodiscard]] bool writeGbkLines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// The entry of `dir` whose name equals `name` ignoring ASCII case, else nullopt.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& dir,
                                                      std::string_view name);

}  // namespace tb::base
