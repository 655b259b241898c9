#include "core/update/failedinstall.h"

#include "base/files.h"
#include "core/update/versionorder.h"

#include <QFile>
#include <QStringList>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

namespace tb::update {
namespace {

// Room for three versions as long as an answer can carry; a longer file is not ours.
constexpr std::size_t kLongest = 256 * 1024;

const QString kInstaller = QStringLiteral("installer");
const QString kDownload = QStringLiteral("download");
const QString kTold = QStringLiteral("told");

std::filesystem::path recordPath(const QString& programDir) {
    return std::filesystem::path(QFile::encodeName(programDir).toStdString()) / FailedInstall::kName;
}

// `a` is a version and at most `b`; false when `b` is empty.
bool atMost(const QString& a, const QString& b) {
    if (b.isEmpty())
        return false;
    const auto order = compareVersions(a, b);
    return order && *order <= 0;
}

QString higher(const QString& a, const QString& b) {
    return atMost(a, b) ? b : a;
}

FailedInstall::Record unreadable() {
    FailedInstall::Record record;
    record.readable = false;
    return record;
}

bool write(const QString& programDir, const FailedInstall::Record& record) {
    const std::string text = record.text();
    if (text.empty()) {
        FailedInstall::clear(programDir);
        return true;
    }
    return base::replaceFile(recordPath(programDir), text);
}

// Changes the record of `programDir` by `change`, given the failed version in plain form;
// false when `version` is no version or the record could not be written.
template <typename Change>
bool changeRecord(const QString& programDir, const QString& version, Change change) {
    const QString failed = normalVersion(version);
    if (failed.isEmpty())
        return false;
    FailedInstall::Record record = FailedInstall::read(programDir);
    // A record that cannot be read says nothing a new one would lose.
    if (!record.readable)
        record = FailedInstall::Record();
    change(record, failed);
    return write(programDir, record);
}

}  // namespace

bool FailedInstall::Record::handsOverFor(const QString& published) const {
    if (!readable)
        return false;
    if (atMost(published, installer))
        return false;
    return !(downloadTries >= kDownloadTries && atMost(published, download));
}

bool FailedInstall::Record::toldOf(const QString& published) const {
    return readable && atMost(published, told);
}

std::string FailedInstall::Record::text() const {
    if (!readable)
        return {};
    QString out;
    if (!installer.isEmpty())
        out += kInstaller + u' ' + installer + u'\n';
    if (!download.isEmpty())
        out += kDownload + u' ' + download + u' ' + QString::number(downloadTries) + u'\n';
    if (!told.isEmpty())
        out += kTold + u' ' + told + u'\n';
    return out.toStdString();
}

FailedInstall::Record FailedInstall::Record::parse(std::string_view bytes) {
    if (bytes.size() > kLongest)
        return unreadable();
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // What an older `update` wrote: the one version whose installer failed.
    if (const QString single = text.trimmed(); !single.isEmpty() && isVersion(single)) {
        Record record;
        record.installer = normalVersion(single);
        return record;
    }
    Record record;
    bool installerSeen = false, downloadSeen = false, toldSeen = false;
    for (const QString& line : text.split(u'\n')) {
        if (line.isEmpty())
            continue;
        const QStringList words = line.split(u' ');
        const QString& key = words.first();
        const QString version = words.size() >= 2 ? normalVersion(words[1]) : QString();
        // Only the plain form is written: anything else was not written by us.
        if (version.isEmpty() || version != words[1])
            return unreadable();
        if (key == kInstaller && words.size() == 2 && !installerSeen) {
            installerSeen = true;
            record.installer = version;
        } else if (key == kTold && words.size() == 2 && !toldSeen) {
            toldSeen = true;
            record.told = version;
        } else if (key == kDownload && words.size() == 3 && !downloadSeen) {
            bool number = false;
            const int tries = words[2].toInt(&number);
            if (!number || tries < 1 || tries > kDownloadTries || words[2] != QString::number(tries))
                return unreadable();
            downloadSeen = true;
            record.download = version;
            record.downloadTries = tries;
        } else {
            return unreadable();
        }
    }
    return record;
}

FailedInstall::Record FailedInstall::read(const QString& programDir) {
    const std::filesystem::path path = recordPath(programDir);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return errno == ENOENT ? Record() : unreadable();
    // A link, folder or pipe under the name is no record of ours.
    if (!S_ISREG(st.st_mode) || std::size_t(st.st_size) > kLongest)
        return unreadable();
    const auto bytes = base::readFile(path);
    return bytes ? Record::parse(*bytes) : unreadable();
}

bool FailedInstall::installerFailed(const QString& programDir, const QString& version) {
    return changeRecord(programDir, version, [](Record& record, const QString& failed) {
        record.installer = higher(failed, record.installer);
        if (atMost(record.download, record.installer)) {
            record.download.clear();
            record.downloadTries = 0;
        }
    });
}

bool FailedInstall::downloadFailed(const QString& programDir, const QString& version) {
    return changeRecord(programDir, version, [](Record& record, const QString& failed) {
        if (record.download.isEmpty() || !atMost(failed, record.download)) {
            record.download = failed;
            record.downloadTries = 1;
        } else if (compareVersions(failed, record.download) == std::strong_ordering::equal) {
            record.downloadTries = std::min(record.downloadTries + 1, kDownloadTries);
        }
    });
}

bool FailedInstall::told(const QString& programDir, const QString& version) {
    const QString shown = normalVersion(version);
    Record record = read(programDir);
    // One that cannot be read stays as it is: the user is told again at the next login.
    if (shown.isEmpty() || !record.readable)
        return false;
    record.told = higher(shown, record.told);
    return write(programDir, record);
}

void FailedInstall::clear(const QString& programDir) {
    std::error_code error;
    std::filesystem::remove(recordPath(programDir), error);
}

}  // namespace tb::update
