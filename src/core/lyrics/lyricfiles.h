#pragma once
// Where lyrics are kept and fetched: the "Mylrc" cache under `DownloadDir`, keyed by the
// now-playing text, and the lyric address on the file host.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>

namespace tb::lyrics {

// `text` made fit to be one file name: "/" and NUL become "_", and "", "." and ".." become "_".
QString safeFileName(const QString& text);

// The folder "Mylrc" under `downloadDir`.
std::filesystem::path lyricFolder(const QString& downloadDir);

// `LyricFile`: "Mylrc" / `nowPlaying` (made safe) + ".lrc".
std::filesystem::path lyricFile(const QString& downloadDir, const QString& nowPlaying);

// The local song's fallback: "Mylrc" / the player's file name without folder and
// extension + ".lrc". Both "/" and "\" count as folder separators.
std::filesystem::path fallbackFile(const QString& downloadDir, const QString& playerUrl);

// `FileBase` + "lrc/" + id div 1000 + "/" + id + ".lrc"; nullopt when the id is no number.
std::optional<QString> lyricAddress(const QString& fileBase, const QString& songId);

// Every "[[" becomes "[", then every "]]" becomes "]", one pass each.
QString repairBrackets(QString text);

// The lines of a lyric file as stored (GBK); nullopt when it cannot be read.
std::optional<QStringList> loadLyricFile(const std::filesystem::path& path);

// Writes `lines` as GBK, each ending with CR LF, replacing the file whole.
bool saveLyricFile(const std::filesystem::path& path, const QStringList& lines);

}  // namespace tb::lyrics
