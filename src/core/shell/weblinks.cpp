#include "core/shell/weblinks.h"

#include "core/config/hosts.h"
#include "core/config/useraccount.h"
#include "core/ports/desktop.h"

namespace tb::shell {

QString WebLinks::address(LinkCode linkCode) const {
    const QString account =
        QStringLiteral("myname=") + account_.userName + QStringLiteral("&hash=") + account_.sessionKey;
    QString path;
    switch (linkCode) {
    case LinkCode::Home: break;
    case LinkCode::Forum: path = QStringLiteral("bbs/index.php?") + account; break;
    case LinkCode::Help: path = QStringLiteral("help.php"); break;
    case LinkCode::Register: path = QStringLiteral("reg.php"); break;
    case LinkCode::RecoverPassword: path = QStringLiteral("getback.php"); break;
    case LinkCode::PersonalCentre: path = QStringLiteral("my.php?") + account; break;
    case LinkCode::Donate: path = QStringLiteral("donate.php?") + account; break;
    case LinkCode::DonorsRanking: path = QStringLiteral("donate_top.php?") + account; break;
    case LinkCode::MessageBoard: path = QStringLiteral("pis.php?") + account; break;
    case LinkCode::UploadSong: path = QStringLiteral("upload_music.php?") + account; break;
    case LinkCode::UploadLyrics: path = QStringLiteral("upload_lrc.php?") + account; break;
    case LinkCode::PublishMagazine: path = QStringLiteral("upload_magazine.php?") + account; break;
    case LinkCode::SongPage: path = QStringLiteral("enjoy.php?SID=") + selectedSongId + u'&' + account; break;
    case LinkCode::MagazinePage:
        path = QStringLiteral("enjoy_magazine.php?MID=") + selectedSongId + u'&' + account;
        break;
    case LinkCode::FreeDownload:
        path = QStringLiteral("free_download.php?net_name=") + account_.userName + QStringLiteral("&key=") +
               selectedSongLabel;
        break;
    case LinkCode::Ringtones: path = QStringLiteral("sms.php?myname=") + account_.userName; break;
    case LinkCode::TalliesHelp: path = QStringLiteral("get_tallies.php?") + account; break;
    case LinkCode::DownloadPage: path = QStringLiteral("download.php"); break;
    case LinkCode::RadioPage:
        path = QStringLiteral("enjoy_radio.php?RID=") + selectedSongId + u'&' + account;
        break;
    case LinkCode::Questions: path = QStringLiteral("faq.php"); break;
    case LinkCode::WmaToMp3: path = QStringLiteral("wma_mp3.php?") + account; break;
    default: return {};
    }
    return hosts_.siteBase + path;
}

void WebLinks::open(LinkCode linkCode) {
    const int number = static_cast<int>(linkCode);
    if (number < static_cast<int>(LinkCode::Home) || number > static_cast<int>(LinkCode::WmaToMp3) ||
        !desktop_)
        return;
    desktop_->openAddress(address(linkCode));
}

}  // namespace tb::shell
