#include "core/shell/weblinks.h"

#include "core/ports/desktop.h"
#include "core/shell/mainstate.h"

namespace tb::shell {

QString WebLinks::address(int linkCode) const {
    const QString account =
        QStringLiteral("myname=") + state_.userName + QStringLiteral("&hash=") + state_.sessionKey;
    QString path;
    switch (linkCode) {
    case 0: break;
    case 1: path = QStringLiteral("bbs/index.php?") + account; break;
    case 2: path = QStringLiteral("help.php"); break;
    case 3: path = QStringLiteral("reg.php"); break;
    case 4: path = QStringLiteral("getback.php"); break;
    case 5: path = QStringLiteral("my.php?") + account; break;
    case 6: path = QStringLiteral("donate.php?") + account; break;
    case 7: path = QStringLiteral("donate_top.php?") + account; break;
    case 8: path = QStringLiteral("pis.php?") + account; break;
    case 9: path = QStringLiteral("upload_music.php?") + account; break;
    case 10: path = QStringLiteral("upload_lrc.php?") + account; break;
    case 11: path = QStringLiteral("upload_magazine.php?") + account; break;
    case 12: path = QStringLiteral("enjoy.php?SID=") + selectedSongId + u'&' + account; break;
    case 13: path = QStringLiteral("enjoy_magazine.php?MID=") + selectedSongId + u'&' + account; break;
    case 14:
        path = QStringLiteral("free_download.php?net_name=") + state_.userName + QStringLiteral("&key=") +
               selectedSongLabel;
        break;
    case 15: path = QStringLiteral("sms.php?myname=") + state_.userName; break;
    case 16: path = QStringLiteral("get_tallies.php?") + account; break;
    case 17: path = QStringLiteral("download.php"); break;
    case 18: path = QStringLiteral("enjoy_radio.php?RID=") + selectedSongId + u'&' + account; break;
    case 19: path = QStringLiteral("faq.php"); break;
    case 20: path = QStringLiteral("wma_mp3.php?") + account; break;
    default: return {};
    }
    return state_.siteBase + path;
}

void WebLinks::open(int linkCode) {
    if (linkCode < 0 || linkCode > 20 || !desktop_)
        return;
    desktop_->openAddress(address(linkCode));
}

}  // namespace tb::shell
