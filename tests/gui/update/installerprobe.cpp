/*
 * Sets up a fake `mv` in a temporary folder and puts that folder first in PATH, so programs
 * started afterwards run it instead of the real one. Each call appends the first argument's octal
 * mode and name to the "moves" log, then either runs the real mv or kills its caller. The
 * destructor restores PATH, and moves() reads the log.
 */
#include "installerprobe.h"

#include <QFile>
#include <QStandardPaths>

namespace tb::test {

InstallerProbe::InstallerProbe(AtFirstMove action)
    : oldPath_(qgetenv("PATH")) {
    // Looked up before PATH changes, so this is the real mv and not the script, which would
    // otherwise call itself.
    const QString realMv = QStandardPaths::findExecutable(QStringLiteral("mv"));
    const QString log = dir_.filePath(QStringLiteral("moves"));
    QString script = QStringLiteral("#!/bin/sh\nstat -c '%a %n' \"$1\" >> '%1'\n").arg(log);
    if (action == AtFirstMove::KillInstaller)
        script += QStringLiteral("kill -9 \"$PPID\"\nexit 1\n");
    script += QStringLiteral("exec '%1' \"$@\"\n").arg(realMv);
    QFile mv(dir_.filePath(QStringLiteral("mv")));
    if (mv.open(QIODevice::WriteOnly)) {
        mv.write(script.toUtf8());
        mv.close();
        mv.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + oldPath_);
}

InstallerProbe::~InstallerProbe() {
    qputenv("PATH", oldPath_);
}

QStringList InstallerProbe::moves() const {
    QFile log(dir_.filePath(QStringLiteral("moves")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // If no mv ran, there is no log file, and the list is empty.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace tb::test
