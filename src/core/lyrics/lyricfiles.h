#pragma once
// Where lyrics are kept and fetched: the "Mylrc" cache under `DownloadDir`, keyed by the
// now-playing text, and the lyric address on the file host.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string_view>

namespace tb::lyrics {

// The folder "Mylrc" under `downloadDir`; empty without a download directory.
std::filesystem::path lyricFolder(const QString& downloadDir);

// `LyricFile`: "Mylrc" / `nowPlaying` (made safe) + ".lrc"; empty without a download directory.
std::filesystem::path lyricFile(const QString& downloadDir, const QString& nowPlaying);

// The local song's fallback: "Mylrc" / the player's file name without folder and
// extension + ".lrc". Both "/" and "\" count as folder separators.
std::filesystem::path fallbackFile(const QString& downloadDir, const QString& playerUrl);

// `FileBase` + "lrc/" + id div 1000 + "/" + id + ".lrc"; nullopt when the id is no number.
std::optional<QString> lyricAddress(const QString& fileBase, const QString& songId);

// Every "[[" becomes "[", then every "]]" becomes "]", one pass each.
QString repairBrackets(QString text);

// The lines of lyric text as received or cached (GBK): decoded, doubled brackets
// repaired, split at CR, LF or CR LF.
QStringList lyricLines(std::string_view bytes);

// The lines of a lyric file (lyricLines of its bytes); nullopt when it cannot be read.
[[nodiscard]] std::optional<QStringList> loadLyricFile(const std::filesystem::path& path);

// Caches lyric text exactly as it was received, replacing the file whole; false without
// a path or when the file cannot be written.
[[nodiscard]] bool saveLyricFile(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tb::lyrics
