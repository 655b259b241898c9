/*
 * Builds the site address for each link code and hands it to the desktop port to open. address()
 * runs every query value through queryValue(), which turns the text into GBK bytes and
 * percent-escapes each byte outside letters, digits and "-._~". Most pages also take the account
 * part "myname=...&hash=...". open() checks the code's number and that a desktop is present before
 * asking it to open the address.
 */
#include "core/shell/weblinks.h"

#include "base/gbk.h"
#include "base/percentencode.h"
#include "core/config/hosts.h"
#include "core/config/useraccount.h"
#include "core/ports/desktop.h"

namespace tb::shell {

namespace {

// Only letters, digits and "-._~" stay as they are.
bool reserved(unsigned char b) {
    // Works on raw bytes, so each byte of a multibyte GBK character (128 or above) is escaped, as
    // are a space, "&" and "#".
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '-' || b == '.' || b == '_' || b == '~';
    return !unreserved;
}

}  // namespace

// The escaped result is pure ASCII, so fromLatin1 loses nothing; for example "a b&c" becomes
// "a%20b%26c".
QString WebLinks::queryValue(const QString& text) {
    // The site's scripts read GBK, and a "&" or "#" in a title must not end the value.
    return QString::fromLatin1(base::percentEscape(base::toGbk(text.toStdString()), reserved));
}

QString WebLinks::address(LinkCode linkCode) const {
    // Escaped once and used twice: inside the account part, and alone for the pages that take only
    // the name.
    const QString userName = queryValue(account_.userName);
    const QString account =
        QStringLiteral("myname=") + userName + QStringLiteral("&hash=") + queryValue(account_.sessionKey);
    // The song, magazine and radio pages all take this one selected id; an empty selection gives
    // an empty SID, MID or RID.
    const QString songId = queryValue(selectedSongId);
    QString path;
    switch (linkCode) {
    // Home leaves the path empty, so the address is the site base alone.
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
    case LinkCode::SongPage: path = QStringLiteral("enjoy.php?SID=") + songId + u'&' + account; break;
    case LinkCode::MagazinePage:
        path = QStringLiteral("enjoy_magazine.php?MID=") + songId + u'&' + account;
        break;
    case LinkCode::FreeDownload:
        path = QStringLiteral("free_download.php?net_name=") + userName + QStringLiteral("&key=") +
               queryValue(selectedSongLabel);
        break;
    case LinkCode::Ringtones: path = QStringLiteral("sms.php?myname=") + userName; break;
    case LinkCode::TalliesHelp: path = QStringLiteral("get_tallies.php?") + account; break;
    case LinkCode::DownloadPage: path = QStringLiteral("download.php"); break;
    case LinkCode::RadioPage: path = QStringLiteral("enjoy_radio.php?RID=") + songId + u'&' + account; break;
    case LinkCode::Questions: path = QStringLiteral("faq.php"); break;
    case LinkCode::WmaToMp3: path = QStringLiteral("wma_mp3.php?") + account; break;
    // Reached only by a value cast from a number outside the enum; the empty string means there is
    // no page.
    default: return {};
    }
    // The path is joined to the base with no separator added.
    return hosts_.siteBase + path;
}

void WebLinks::open(LinkCode linkCode) {
    // A LinkCode can hold any int through a cast, so the number is checked against the first and
    // last codes (0 and 20); the codes between them have no gaps.
    const int number = static_cast<int>(linkCode);
    if (number < static_cast<int>(LinkCode::Home) || number > static_cast<int>(LinkCode::WmaToMp3) ||
        !desktop_)
        return;
    // Whatever openAddress reports is not looked at.
    desktop_->openAddress(address(linkCode));
}

}  // namespace tb::shell
