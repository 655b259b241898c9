/*
 * Builds and splits the TaskData field of a download task and derives paths and URLs from it.
 * makeTaskData joins the line-safe folder and the Base64 of the GBK address with "|". taskDir and
 * taskAddress split at the last "|". taskFile and taskUrl turn those parts into the local file
 * under Mywma and the percent-encoded fetch URL. addressOfEntry pulls the file address out of a
 * song entry.
 */
#include "core/downloads/taskdata.h"

#include "base/base64.h"
#include "base/gbk.h"
#include "base/percentencode.h"
#include "core/playback/songentry.h"
#include "core/shell/barfields.h"
#include "core/shell/filenames.h"

namespace tb::downloads {

namespace {

const QString kMywma = QStringLiteral("Mywma");

}  // namespace

QString makeTaskData(const QString& downloadDir, const QString& address) {
    // The folder ends a line of download.list: no line break may split it.
    return shell::lineField(downloadDir, shell::Bars::Kept) + u'|' +
           QString::fromStdString(base::base64Encode(base::toGbk(address.toStdString())));
}

QString taskDir(const QString& taskData) {
    const qsizetype bar = taskData.lastIndexOf(u'|');
    // Example: "/d|x|Zm9v" gives "/d|x". A text with no bar is returned whole.
    return bar < 0 ? taskData : taskData.left(bar);
}

std::optional<std::string> taskAddress(const QString& taskData) {
    const qsizetype bar = taskData.lastIndexOf(u'|');
    if (bar < 0)
        return std::nullopt;
    auto bytes = base::base64Decode(taskData.mid(bar + 1).toStdString());
    // An empty decode is refused like a failed one, so "dir|" has no address.
    if (!bytes || bytes->empty())
        return std::nullopt;
    return bytes;
}

QString taskName(const QString& singer, const QString& title) {
    QString name = singer + u'-' + title + QStringLiteral(".wma");
    // Removed before lineField, so Bars::Kept has no bar left to keep.
    name.remove(u'|');
    // It opens a line of download.list, which loses blanks in front when read.
    return shell::safeFileName(
        shell::withoutLeadingBlanks(shell::lineField(name, shell::Bars::Kept)).toString());
}

std::optional<std::filesystem::path> taskFile(const QString& dir, const QString& name) {
    const std::filesystem::path folder(dir.toStdString());
    // An empty or relative folder is refused rather than resolved against the working directory.
    if (dir.isEmpty() || !folder.is_absolute())
        return std::nullopt;
    // safeFileName is applied here again, whatever produced name.
    return folder / kMywma.toStdString() / shell::safeFileName(name).toStdString();
}

std::string taskUrl(const QString& fileBase, const std::string& address) {
    // Base and address are joined as GBK bytes first and then encoded as one string.
    return base::percentEncode(base::toGbk(fileBase.toStdString()) + address);
}

QString addressOfEntry(const QString& songEntry) {
    const qsizetype marker = songEntry.indexOf(playback::kHostMarker);
    const qsizetype bar = songEntry.indexOf(u'|');
    // Whichever comes first, the bar or the marker, decides. Example: "12|a/b.wma" gives
    // "a/b.wma". An entry with only the marker gives what follows the marker.
    if (bar >= 0 && (marker < 0 || bar < marker))
        return songEntry.mid(bar + 1);
    if (marker >= 0)
        return songEntry.mid(marker + playback::kHostMarker.size());
    return {};
}

}  // namespace tb::downloads
