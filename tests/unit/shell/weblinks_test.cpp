/*
 * Checks WebLinks, which turns a numeric link code into an address on the site base and hands it
 * to the desktop port to open; the signed-in account and the selected song go in as query values.
 * OpenedPages records each address it is asked for, so the addresses opened and those returned by
 * address() are both checked against one table. Values go out as percent-encoded GBK bytes.
 */
#include "core/shell/weblinks.h"

#include "core/config/hosts.h"
#include "core/config/useraccount.h"
#include "core/ports/desktop.h"

#include <gtest/gtest.h>

namespace tb::shell {
namespace {

// The browser: records the addresses it is asked to open.
class OpenedPages : public ports::Desktop {
public:
    bool openAddress(const QString& url) override {
        opened << url;
        return false;  // the answer is ignored either way
    }
    bool revealFile(const QString&) override { return false; }
    bool startProgram(const QString&, const QStringList&) override { return false; }
    QStringList opened;
};

// links is built from hosts and account and sees later changes to them, since later tests assign
// f.account after construction. Members are initialised in declaration order, so links must stay
// declared after both.
struct Fixture {
    Fixture() {
        hosts.siteBase = QStringLiteral("http://site.example/");
        account.userName = QStringLiteral("张三");
        account.sessionKey = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
        // The song id feeds the SID, MID and RID values; the label feeds the free-download key.
        links.selectedSongId = QStringLiteral("000123");
        links.selectedSongLabel = QStringLiteral("晴天 周杰伦");
    }
    config::Hosts hosts;
    config::UserAccount account;
    OpenedPages desktop;
    WebLinks links{&desktop, hosts, account};
};

TEST(WebLinks, EveryCodeOpensItsAddressByteForByte) {
    Fixture f;
    // The site reads GBK: 张三 goes as its GBK bytes, percent-encoded.
    const QString who = QStringLiteral("myname=%D5%C5%C8%FD&hash=0123456789abcdef0123456789abcdef01234567");
    // Codes 0 to 20 in order. Some take no query at all, 15 sends only the user name, and 14 sends
    // the user name and song label as net_name and key instead of myname and hash.
    const struct {
        int code;
        QString address;
    } table[] = {
        {0, QStringLiteral("http://site.example/")},
        {1, QStringLiteral("http://site.example/bbs/index.php?") + who},
        {2, QStringLiteral("http://site.example/help.php")},
        {3, QStringLiteral("http://site.example/reg.php")},
        {4, QStringLiteral("http://site.example/getback.php")},
        {5, QStringLiteral("http://site.example/my.php?") + who},
        {6, QStringLiteral("http://site.example/donate.php?") + who},
        {7, QStringLiteral("http://site.example/donate_top.php?") + who},
        {8, QStringLiteral("http://site.example/pis.php?") + who},
        {9, QStringLiteral("http://site.example/upload_music.php?") + who},
        {10, QStringLiteral("http://site.example/upload_lrc.php?") + who},
        {11, QStringLiteral("http://site.example/upload_magazine.php?") + who},
        {12, QStringLiteral("http://site.example/enjoy.php?SID=000123&") + who},
        {13, QStringLiteral("http://site.example/enjoy_magazine.php?MID=000123&") + who},
        {14, QStringLiteral("http://site.example/free_download.php?net_name=%D5%C5%C8%FD&key="
                            "%C7%E7%CC%EC%20%D6%DC%BD%DC%C2%D7")},
        {15, QStringLiteral("http://site.example/sms.php?myname=%D5%C5%C8%FD")},
        {16, QStringLiteral("http://site.example/get_tallies.php?") + who},
        {17, QStringLiteral("http://site.example/download.php")},
        {18, QStringLiteral("http://site.example/enjoy_radio.php?RID=000123&") + who},
        {19, QStringLiteral("http://site.example/faq.php")},
        {20, QStringLiteral("http://site.example/wma_mp3.php?") + who},
    };
    QStringList expected;
    for (const auto& row : table) {
        // Each code is both opened and asked for, so the recorded list grows by exactly one
        // address per row.
        f.links.open(static_cast<LinkCode>(row.code));
        expected << row.address;
        EXPECT_EQ(f.links.address(static_cast<LinkCode>(row.code)), row.address) << "code " << row.code;
    }
    EXPECT_EQ(f.desktop.opened, expected);

    // A number past the table opens nothing.
    for (int code : {21, 255, -1})
        f.links.open(static_cast<LinkCode>(code));
    // The codes 21, 255 and -1, cast to LinkCode though outside the table, added nothing to the
    // record.
    EXPECT_EQ(f.desktop.opened, expected);
}

// Whatever a value holds stays inside it: "&" starts no new value, "#" no fragment, "+" is
// no blank, "%" no escape; only letters, digits and "-._~" go as they are.
TEST(WebLinks, EachValueIsOneValueWhateverItHolds) {
    Fixture f;
    const struct {
        QString label;
        QString key;
    } table[] = {
        {QStringLiteral("采一朵戴 & 花#2 林晓月"),
         QStringLiteral("%B2%C9%D2%BB%B6%E4%B4%F7%20%26%20%BB%A8%232%20%C1%D6%CF%FE%D4%C2")},
        {QStringLiteral("a+b=c?d/e%41;f'g\"<h>"), QStringLiteral("a%2Bb%3Dc%3Fd%2Fe%2541%3Bf%27g%22%3Ch%3E")},
        {QStringLiteral("Song-1_v2.0~x"), QStringLiteral("Song-1_v2.0~x")},
        {QStringLiteral("€ ©"), QStringLiteral("%A2%E3%20%810%848")},
    };
    // A user name with & and # must come out as R%26B%231 in net_name, neither as an extra value
    // nor as a fragment.
    f.account.userName = QStringLiteral("R&B#1");
    for (const auto& row : table) {
        f.links.selectedSongLabel = row.label;
        // Spaces in the label become %20, not +, as the first row shows.
        EXPECT_EQ(f.links.address(LinkCode::FreeDownload),
                  QStringLiteral("http://site.example/free_download.php?net_name=R%26B%231&key=") + row.key)
            << row.label.toStdString();
    }
    // Unescaped, this id would start a second SID value; encoded, it stays one: 1%26SID%3D2.
    f.links.selectedSongId = QStringLiteral("1&SID=2");
    EXPECT_EQ(f.links.address(LinkCode::SongPage),
              QStringLiteral("http://site.example/enjoy.php?SID=1%26SID%3D2&myname=R%26B%231&hash="
                             "0123456789abcdef0123456789abcdef01234567"));
}

TEST(WebLinks, BeforeLoginTheAccountValuesAreEmpty) {
    Fixture f;
    // Resetting the account, as before login, leaves the names in the query with nothing after the
    // equals sign.
    f.account = {};
    EXPECT_EQ(f.links.address(LinkCode::Forum),
              QStringLiteral("http://site.example/bbs/index.php?myname=&hash="));
    EXPECT_EQ(f.links.address(LinkCode::Ringtones), QStringLiteral("http://site.example/sms.php?myname="));
    // Without a desktop nothing opens, and nothing breaks.
    WebLinks silent(nullptr, f.hosts, f.account);
    silent.open(LinkCode::Home);
}

}  // namespace
}  // namespace tb::shell
