#include "core/shell/programfolders.h"

#include "base/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <tuple>

namespace tb::shell {

namespace {

const QString kConfig = QStringLiteral("Config.xml");
const QString kShareName = QStringLiteral("tonebrook");

QString withSlash(QString folder) {
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

}  // namespace

ProgramFolders decideFolders(const QString& programDir, const QString& dataHome,
                             const std::function<bool(const QString&)>& writable) {
    const QString program = withSlash(QDir::cleanPath(programDir));
    QString shipped = program;
    // Installed: bin/tonebrook with its files in share/tonebrook.
    const QString share = withSlash(QDir::cleanPath(program + QStringLiteral("../share/") + kShareName));
    if (!QFileInfo::exists(program + kConfig) && QFileInfo::exists(share + kConfig))
        shipped = share;
    else if (writable && writable(program))
        return {program, program};
    return {shipped, withSlash(QDir::cleanPath(dataHome)) + kShareName + u'/'};
}

bool updatesItself(const QString& programDir, const std::function<bool(const QString&)>& writable) {
    const QString program = withSlash(QDir::cleanPath(programDir));
    return QFileInfo::exists(program + QStringLiteral("update")) && QFileInfo::exists(program + kConfig) &&
           writable && writable(program);
}

bool canWriteIn(const QString& folder) {
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".write-probe-XXXXXX"));
    return probe.open();
}

bool prepareDataFolder(const ProgramFolders& folders) {
    if (folders.portable())
        return true;
    if (!QDir().mkpath(folders.data))
        return false;
    // Settings, lists and the download list are the user's alone, also in a folder made
    // by an older version.
    QFile::setPermissions(folders.data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir shipped(folders.shipped);
    for (const QFileInfo& item : shipped.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        // What the program writes is its own in the data folder, never a link into the shipped one.
        const QString name = item.fileName();
        if (name.compare(QStringLiteral("Mls"), Qt::CaseInsensitive) == 0 ||
            name.compare(QStringLiteral("download.list"), Qt::CaseInsensitive) == 0)
            continue;
        const QString target = folders.data + name;
        // A dangling link from an older installation is replaced; anything else stays.
        const QFileInfo present(target);
        if (present.exists() || (present.isSymLink() && !QFile::remove(target)))
            continue;
        if (name == kConfig) {
            // The user's settings and account: owner-only from the first byte.
            if (const auto bytes = base::readFile(QFile::encodeName(item.absoluteFilePath()).toStdString()))
                // Not copied, the program starts from the defaults as on a first run.
                std::ignore = base::replaceFile(QFile::encodeName(target).toStdString(), *bytes, true);
        } else if (item.isFile() || item.isDir())
            QFile::link(item.absoluteFilePath(), target);
    }
    const QString config = folders.data + kConfig;
    // A copy an older version made kept the installed file's mode; the program must save
    // into it, and nobody else may read it.
    if (!QFileInfo(config).isSymLink())
        QFile::setPermissions(config, QFile::WriteOwner | QFile::ReadOwner);
    return QFileInfo::exists(config);
}

}  // namespace tb::shell
