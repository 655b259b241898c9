#pragma once
// `TaskData` and what a transfer derives from it: the task's directory, its address on the
// file host, the local file and the address to fetch.
//
// `TaskData` is the download directory at the time the task was added, "|", and the Base64
// of the song's address relative to `FileBase` as GBK bytes. Base64 never holds "|", so the
// directory is everything before the last "|": a directory holding "|" still works.

#include <QString>

#include <filesystem>
#include <optional>
#include <string>

namespace tb::downloads {

// `TaskData` for a task added with `downloadDir` for the address `address` (UTF-8 text);
// control characters of the folder become blanks, as in every field of a list line.
QString makeTaskData(const QString& downloadDir, const QString& address);

// `TaskDir`: the directory part of `TaskData`; the whole text when it holds no "|".
QString taskDir(const QString& taskData);

// The address bytes (GBK) after the "|"; nullopt when missing, empty or not Base64.
std::optional<std::string> taskAddress(const QString& taskData);

// The "歌曲名称" cell of a new task: singer "-" title ".wma", made safe for a file name;
// "|" is dropped as well, since it separates the fields of `download.list`, control
// characters become blanks and blanks in front go, so the line reads back the same.
QString taskName(const QString& singer, const QString& title);

// `TaskFile`: `dir`/Mywma/`name`, the name made safe; nullopt when `dir` is not an absolute path.
std::optional<std::filesystem::path> taskFile(const QString& dir, const QString& name);

// `TaskUrl`: `PercentEncode` of `fileBase` followed by the address bytes.
std::string taskUrl(const QString& fileBase, const std::string& address);

// The file address a `SongEntry` names: after its first "|" (catalogue rows) or after
// `HostMarker` (favourites songs of the service); empty for anything else.
QString addressOfEntry(const QString& songEntry);

}  // namespace tb::downloads
