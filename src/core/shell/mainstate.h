#pragma once
// The state the main window owns and other subsystems read through it.

#include <QString>
#include <QStringList>

namespace tb::shell {

struct MainState {
    QString serviceBase;      // `ServiceBase`: SiteBase + "tonebrook3.0/", fixed for the run
    QString fileBase;         // `FileBase`: root of the file host, ends with "/"
    QString siteBase;         // `SiteBase`: the public web site, ends with "/"
    QString siteAddress;      // the site address shown to the user
    QString userName;         // `UserName`: filled by a successful login
    QString sessionKey;       // `SessionKey`: the 40-character login answer, sent as `hash`
    QString clientName;       // `ClientName`: the computer's network name, sent as `net_client`
    QString encodedPassword;  // `EncodedPassword`: Base64 of the GBK password, only while a login runs
    QString currentList;      // `CurrentList`: the current favourites list (`Index`)
    QString lyricStyleNames;  // `LyricStyleNames`: `Lrcstyle`
    QStringList playedRows;   // `PlayedRows`
    int lyricFontSize = 10;   // `LyricFontSize`
    bool lyricsShown = true;  // `LyricsShown`
};

}  // namespace tb::shell
