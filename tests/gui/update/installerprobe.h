#pragma once
// A look inside the installer as it runs: a folder put first in PATH whose `mv` notes the
// mode and name of each file the installer moves into place, then moves it with the real
// mv, or kills the installer right there, half-way through its work.

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

namespace tb::test {

class InstallerProbe {
public:
    enum class AtFirstMove { Move, KillInstaller };

    explicit InstallerProbe(AtFirstMove action = AtFirstMove::Move);
    ~InstallerProbe();  // PATH as it was
    InstallerProbe(const InstallerProbe&) = delete;
    InstallerProbe& operator=(const InstallerProbe&) = delete;

    // One line per file moved, in order: its mode in octal, a blank, its path.
    QStringList moves() const;

private:
    QTemporaryDir dir_;  // the mv and its notes
    QByteArray oldPath_;
};

}  // namespace tb::test
