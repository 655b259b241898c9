#pragma once
// Song files on this computer: which files count, the row one makes, and the scan of a
// folder tree.

#include "core/catalogue/cataloguelistmodel.h"
#include "core/ports/tagreader.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <stop_token>
#include <vector>

namespace tb::favourites {

// The endings of the files offered, in the order a folder scan collects them: ".mp3"
// and ".wma" first, then the other formats the player plays.
const QStringList& songSuffixes();

// The position of `path`'s ending in songSuffixes(), letter case ignored; nullopt when
// it is no song file.
std::optional<int> songSuffixIndex(const std::filesystem::path& path);

// The add-files dialog's filter in Qt's form: all supported formats first, then one
// entry per format, ".mp3" and ".wma" before the others.
QString songFileFilter();

// The row for the file at `path` from its tag: the title, else the file name without its
// ending; the artist, else "未知歌手"; the album, else "未知专辑"; source "本地硬盘";
// entry "0000000" + path. A file that could not be read (`tags` nullopt) gets the fall-backs.
catalogue::CatalogueListModel::Row rowForSongFile(const std::filesystem::path& path,
                                                  const std::optional<ports::SongTags>& tags);

// Every song file under `root`: all ".mp3" files of the tree, then all ".wma" files, then
// the other formats, each depth first (a folder's files before its subfolders, both by
// name). Folders are entered once each, whatever links lead to them; folders that cannot
// be read are skipped. Ends early, with what it has, when `stop` is requested.
std::vector<std::filesystem::path> scanSongFolder(const std::filesystem::path& root,
                                                  std::stop_token stop = {});

}  // namespace tb::favourites
