#pragma once
// The settings the login dialog edits that others read while the program runs: the
// songs per page a catalogue fetch sends and the download folder (`DownloadDir`). The
// dialog keeps them current from the moment a choice is made; until it exists they hold
// what Config.xml says.

#include <QString>

namespace tb::config {

class SessionSettings {
public:
    // The songs-per-page text a catalogue fetch sends ("30" … "200").
    QString pageSize() const { return pageSize_; }
    void setPageSize(const QString& pageSize);
    // `DownloadDir`: where songs and lyrics go; empty for none yet.
    QString downloadDir() const { return downloadDir_; }
    void setDownloadDir(const QString& dir);

private:
    QString pageSize_ = QStringLiteral("30");  // the choice in force
    QString downloadDir_;                      // the folder in force
};

}  // namespace tb::config
