#pragma once
// `OpenWebPage`: the site's pages by link code, opened in the default browser.

#include <QString>

namespace tb::ports {
class Desktop;
}
namespace tb::config {
struct UserAccount;
struct Hosts;
}  // namespace tb::config

namespace tb::shell {

// The site's pages by the number the menus, notices and the login dialog have always used.
enum class LinkCode : int {
    Home = 0,              // the site's front page
    Forum = 1,             // "互动交流论坛"
    Help = 2,              // the user guide
    Register = 3,          // a new account
    RecoverPassword = 4,   // a forgotten password
    PersonalCentre = 5,    // "个人信息中心"
    Donate = 6,            // "捐助Lyrafon"
    DonorsRanking = 7,     // "贡献排行榜"
    MessageBoard = 8,      // "传情信息台"
    UploadSong = 9,        // "我要上传歌曲"
    UploadLyrics = 10,     // "我要上传歌词"
    PublishMagazine = 11,  // "我要发布杂志"
    SongPage = 12,         // the selected song's page
    MagazinePage = 13,     // the selected magazine's page
    FreeDownload = 14,     // the selected song's free download
    Ringtones = 15,        // the ringtone page
    TalliesHelp = 16,      // how to earn tallies
    DownloadPage = 17,     // the program's download page
    RadioPage = 18,        // the selected station's page
    Questions = 19,        // the frequently asked questions
    WmaToMp3 = 20,         // the WMA to MP3 page
};

class WebLinks {
public:
    // Without a desktop nothing opens (tests that need no browser).
    WebLinks(ports::Desktop* desktop, const config::Hosts& hosts, const config::UserAccount& account)
        : desktop_(desktop),
          hosts_(hosts),
          account_(account) {}

    // The address of `linkCode` after `SiteBase`'s value; empty for a number outside the enum.
    // Each value goes in as its GBK bytes, percent-encoded but for letters, digits and "-._~".
    QString address(LinkCode linkCode) const;
    // `text` as such a value.
    static QString queryValue(const QString& text);
    // Opens the page of `linkCode`; a number outside the enum does nothing. The result is ignored.
    void open(LinkCode linkCode);

    // `SelectedSongId` and `SelectedSongLabel`, written by the list menus.
    QString selectedSongId;
    QString selectedSongLabel;

private:
    ports::Desktop* desktop_;
    const config::Hosts& hosts_;          // `SiteBase`
    const config::UserAccount& account_;  // the name and key some pages take
};

}  // namespace tb::shell
