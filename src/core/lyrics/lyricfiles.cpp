/*
 * Maps the play state to lyric locations and moves lyric bytes between disk and lines. Paths are
 * built from the download directory, the Mylrc folder and a file-name-safe form of either the
 * now-playing text or the player's file name. The address is built from the numeric song id.
 * Loading and saving first check that the file's folder opens as a folder of its own. Loaded bytes
 * then go through GBK decoding, bracket repair and line splitting.
 */
#include "core/lyrics/lyricfiles.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/lyrics/lrcparser.h"
#include "core/shell/filenames.h"

#include <unistd.h>

namespace tb::lyrics {

namespace {

std::filesystem::path toPath(const QString& text) {
    return std::filesystem::path(text.toStdString());
}

// Whether the folder of `path` is a folder of its own, not a link planted under its name.
bool ownFolder(const std::filesystem::path& path) {
    // Only whether the folder opens matters here, so the descriptor is closed at once.
    const int folder = base::openOwnFolder(path.parent_path());
    if (folder < 0)
        return false;
    ::close(folder);
    return true;
}

}  // namespace

std::filesystem::path lyricFolder(const QString& downloadDir) {
    // Without a download directory there is no folder; never one in the current directory.
    if (downloadDir.isEmpty())
        return {};
    return toPath(downloadDir) / "Mylrc";
}

std::filesystem::path lyricFile(const QString& downloadDir, const QString& nowPlaying) {
    // Without a download directory there is no cache; never the current directory.
    if (downloadDir.isEmpty())
        return {};
    return lyricFolder(downloadDir) / toPath(shell::safeFileName(nowPlaying + QStringLiteral(".lrc")));
}

std::filesystem::path fallbackFile(const QString& downloadDir, const QString& playerUrl) {
    // With neither separator both searches give -1, so mid(0) keeps the whole text. For
    // "C:\music\a.b.mp3" the name is "a.b.mp3", and cutting at the last dot leaves "a.b".
    const qsizetype slash = std::max(playerUrl.lastIndexOf(u'/'), playerUrl.lastIndexOf(u'\\'));
    if (downloadDir.isEmpty())
        return {};
    QString name = playerUrl.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return lyricFolder(downloadDir) / toPath(shell::safeFileName(name + QStringLiteral(".lrc")));
}

std::optional<QString> lyricAddress(const QString& fileBase, const QString& songId) {
    // The number only gates the address and picks the subfolder: "123456" gives
    // "lrc/123/123456.lrc". The id text itself, not the converted number, goes into the file name.
    const auto id = wholeNumber(songId);
    if (!id)
        return std::nullopt;
    return fileBase + QStringLiteral("lrc/") + QString::number(*id / 1000) + u'/' + songId +
           QStringLiteral(".lrc");
}

QString repairBrackets(QString text) {
    // Each replacement scans left to right without overlap, so "[[[" becomes "[[", not "[".
    text.replace(QLatin1String("[["), QLatin1String("["));
    text.replace(QLatin1String("]]"), QLatin1String("]"));
    return text;
}

QStringList lyricLines(std::string_view bytes) {
    return splitLines(repairBrackets(QString::fromStdString(base::fromGbk(bytes))));
}

std::optional<QStringList> loadLyricFile(const std::filesystem::path& path) {
    if (!ownFolder(path))
        return std::nullopt;
    const auto bytes = base::readFile(path);
    if (!bytes)
        return std::nullopt;
    return lyricLines(*bytes);
}

bool saveLyricFile(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty() || !ownFolder(path))
        return false;
    return base::replaceFile(path, bytes);
}

}  // namespace tb::lyrics
