// The login and the presence exchange end to end: the real libcurl client against a
// loopback service, the hand-overs delivered by a real event loop, Config.xml on disk.

#include "integration/account/accountfixture.h"

#include "base/base64.h"
#include "base/files.h"
#include "base/gbk.h"
#include "core/config/configkeys.h"
#include "core/config/password.h"
#include "core/favourites/favouritesstore.h"
#include "core/ports/httpclient.h"

namespace tb::account_test {
namespace {

using config::Account;
using config::Download;
using config::General;
using config::Keys;
using config::Proxy;

// These are the notes as `events` records them, with the "note:" prefix.
const QString kTrying = QStringLiteral("note:正在尝试登陆，请稍候...");
const QString kSucceeded = QStringLiteral("note:登陆成功，正在初始化请稍候...");
// The answer the login accepts as a session key is 40 characters; FailedAttempts trims it to 39
// and extends it to 41.
const std::string kKey = "0123456789abcdefghijklmnopqrstuvwxyzABCD";

// The body is sent as GBK bytes, as the service answers.
Handler answering(const std::string& body, int status = 200) {
    return [body, status](const httplib::Request&, httplib::Response& r) {
        r.status = status;
        r.set_content(base::toGbk(body), "text/html");
    };
}

class LoginTest : public AccountTest {};

TEST_F(LoginTest, SuccessInOrder) {
    service.answer("/login.php", answering(kKey));
    QStringList seenAtSteps;
    // This records the state when the user name is announced. By then the encoded password and
    // session key are set and the success popup title is already chosen.
    QObject::connect(&login, &config::Login::userNameChanged, [&](const QString&) {
        seenAtSteps << "encoded:" + account.encodedPassword << "key:" + account.sessionKey
                    << "popup:" + notices.popupTitle();
    });
    QObject::connect(&login, &config::Login::closeRequested, [&] {
        // Written and saved before the dialog closes.
        seenAtSteps << "saved:" + saved().read(config::Key::UserName);
    });

    login.start(form());
    ASSERT_TRUE(settle());

    const QString dir = form().downloadDir;
    // The folder is announced without its trailing delimiter (chopped(1)). The close comes before
    // the fields are unlocked and the note cleared, and notice 18 comes last.
    EXPECT_EQ(loginEvents(),
              (QStringList{"readOnly:1", kTrying, kSucceeded, "user:abc", "dir:" + dir.chopped(1), "close",
                           "readOnly:0", "note:", "notice:18"}));
    // The password is sent as Base64 of its GBK bytes.
    const QString encoded = QString::fromStdString(base::base64Encode(base::toGbk("密码pw1")));
    EXPECT_EQ(seenAtSteps, (QStringList{"encoded:" + encoded, "key:" + QString::fromStdString(kKey),
                                        QStringLiteral("popup:登陆成功"), "saved:abc"}));
    EXPECT_EQ(shownTitle, QStringLiteral("登陆成功"));
    EXPECT_EQ(shownText, QStringLiteral("国际劳动节快乐!\r\n2006/05/02,08点30分欢迎您:abc早上好!"));

    const auto targets = service.targets();
    ASSERT_GE(targets.size(), 2u);
    // The login request comes first; the presence request with hash=key follows it without any
    // call from the test.
    EXPECT_EQ(targets[0], "/tonebrook3.0/login.php?net_name=abc&net_password=" + encoded.toStdString() +
                              "&net_client=box-1");
    EXPECT_EQ(targets[1], "/tonebrook3.0/online_info.php?net_name=abc&net_client=box-1&hash=" + kKey);
    EXPECT_TRUE(events.contains(QStringLiteral("presence:在线 3 人|欢迎光临")));
    EXPECT_TRUE(presence.timerActive());

    EXPECT_EQ(account.userName, QStringLiteral("abc"));
    EXPECT_EQ(account.sessionKey, QString::fromStdString(kKey));
    EXPECT_TRUE(account.encodedPassword.isEmpty()) << "not kept beyond the attempt";
}

TEST_F(LoginTest, SettingsWrittenByModeAndRememberChoice) {
    service.answer("/login.php", answering(kKey));
    const struct {
        int mode;
        bool remember;
        const char* proxyIp;    // expected afterwards
        const char* proxyPort;  // expected afterwards
    } cases[] = {
        {2, true, "192.168.1.20", "00080"},
        {1, false, "10.0.0.9", "3128"},  // the browser's proxy keeps the earlier values
        {0, true, "10.0.0.9", "3128"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // Config.xml is reset on each case so one case's save does not carry into the next.
        resetConfig();
        config::LoginForm f = form();
        f.proxyMode = c.mode;
        f.remember = c.remember;
        login.start(f);
        ASSERT_TRUE(settle());
        ASSERT_TRUE(events.contains("notice:18"));
        events.clear();

        const config::ConfigDocument doc = saved();
        EXPECT_EQ(doc.read(config::Key::UserName), "abc");
        EXPECT_EQ(doc.read(config::Key::Remember), c.remember ? "1" : "0");
        const QString pwd = doc.read(config::Key::Password);
        if (c.remember) {
            // When the password is remembered, it is stored neither as plain text nor as the old
            // Base64, yet Password reads it back through the same store.
            EXPECT_TRUE(secrets->isProtected(pwd.toStdString())) << pwd.toStdString();
            EXPECT_FALSE(pwd.contains(QStringLiteral("pw1")));
            EXPECT_FALSE(pwd.contains(QString::fromStdString(base::base64Encode(base::toGbk("密码pw1")))));
            EXPECT_EQ(config::Password(*secrets).read(pwd), QStringLiteral("密码pw1"));
        } else {
            EXPECT_EQ(pwd, "") << "the earlier value goes";
        }
        EXPECT_EQ(doc.read(config::Key::ProxyMode), QString::number(c.mode));
        EXPECT_EQ(doc.read(config::Key::ProxyAddress), c.proxyIp);
        EXPECT_EQ(doc.read(config::Key::ProxyPort), c.proxyPort);
        EXPECT_EQ(doc.read(config::Key::SongsPerPage), "100");
        // The folder is saved with its trailing delimiter, although the signal reported it without
        // one.
        EXPECT_EQ(doc.read(config::Key::DownloadFolder), f.downloadDir) << "with its trailing delimiter";
        EXPECT_EQ(doc.read(config::Key::BossKey), "Ctrl+Alt+B");
        EXPECT_EQ(doc.read(config::Key::Version), "3.0.0") << "other values stay";
    }
}

TEST_F(LoginTest, APasswordThatCannotBeProtectedIsSaidToBeNotRemembered) {
    service.answer("/login.php", answering(kKey));
    // The key folder cannot be made: a file stands where it would go.
    ASSERT_TRUE(base::replaceFile(root() / "blocked", "a file"));
    platform::SodiumSecretStore unusable(root() / "blocked" / "key", root() / "machine-id");
    config::Login blocked(loginHttp, workers, notices, config, unusable, account, presence,
                          [this] { return now; });
    blocked.setServiceBase(serviceBase());
    // The same form goes through both logins: the working store gives a saved Pwd and no signal;
    // the blocked one gives an empty Pwd and one passwordNotRemembered.
    for (const bool canProtect : {true, false}) {
        SCOPED_TRACE(canProtect);
        int said = 0;
        config::Login& attempt = canProtect ? login : blocked;
        const auto connection =
            QObject::connect(&attempt, &config::Login::passwordNotRemembered, [&] { ++said; });
        attempt.start(form());
        ASSERT_TRUE(settle());
        // The connection is dropped so the next pass counts only its own signal.
        QObject::disconnect(connection);
        ASSERT_TRUE(events.contains("notice:18"));
        events.clear();
        EXPECT_EQ(said, canProtect ? 0 : 1);
        const QString pwd = saved().read(config::Key::Password);
        EXPECT_EQ(pwd.isEmpty(), !canProtect) << pwd.toStdString();
    }
    // Not asked to remember: nothing to say.
    int said = 0;
    QObject::connect(&blocked, &config::Login::passwordNotRemembered, [&] { ++said; });
    config::LoginForm f = form();
    f.remember = false;
    blocked.start(f);
    ASSERT_TRUE(settle());
    EXPECT_EQ(said, 0);
}

// Earlier versions wrote `Pwd` as plain Base64; whichever save comes first writes it protected.
TEST_F(LoginTest, APlainPasswordIsSavedProtectedByAnySave) {
    ASSERT_EQ(config.read(config::Key::Password), "MTIzNDU2");
    // Once a login is built with the store, the next save from anywhere, here the favourites
    // store, writes Pwd protected.
    config::Login atStart(loginHttp, workers, notices, config, *secrets, account, presence);
    // Loading a favourites list stores `Index` and saves.
    favourites::FavouritesStore lists(root(), config);
    lists.load({});
    // The raw file is searched, so the plain value is gone from disk, not only hidden by parsing.
    const std::string file = base::readFile(root() / "Config.xml").value();
    EXPECT_EQ(file.find("MTIzNDU2"), std::string::npos);
    const QString pwd = saved().read(config::Key::Password);
    EXPECT_TRUE(secrets->isProtected(pwd.toStdString())) << pwd.toStdString();
    EXPECT_EQ(config::Password(*secrets).read(pwd), QStringLiteral("123456"));
    // The favourites load wrote the default list's name, which proves that it saved.
    EXPECT_EQ(saved().read(config::Key::CurrentList), QStringLiteral("默认收藏夹"));

    // Where the store cannot protect it, the value stays as it was rather than being lost.
    resetConfig();
    ASSERT_TRUE(base::replaceFile(root() / "blocked", "a file"));
    platform::SodiumSecretStore unusable(root() / "blocked" / "key", root() / "machine-id");
    config::Login stuck(loginHttp, workers, notices, config, unusable, account, presence);
    // With a store that cannot protect, constructing `stuck` leaves the plain value in memory.
    EXPECT_EQ(config.read(config::Key::Password), "MTIzNDU2");
}

TEST_F(LoginTest, FortyCharactersOfAnythingAreTheKey) {
    // 40 characters, 60 GBK bytes, with a blank and signs among them ("%" and a second
    // "?" are left out only because the loopback server refuses such a request line).
    const std::string key = "中文密钥 &=#+/" + std::string(20, 'x') + "一二三四五六七八九十";
    ASSERT_EQ(QString::fromStdString(key).size(), 40);
    service.answer("/login.php", answering(key));
    login.start(form());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(events.contains("notice:18"));
    EXPECT_EQ(account.sessionKey, QString::fromStdString(key));
    // The key goes back as its GBK bytes; only the blank and "#" are escaped.
    std::string expected = base::toGbk(key);
    expected.replace(expected.find(' '), 1, "%20");
    expected.replace(expected.find('#'), 1, "%23");
    const auto targets = service.targets();
    // Exactly two requests are made: the login and one presence exchange.
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1], "/tonebrook3.0/online_info.php?net_name=abc&net_client=box-1&hash=" + expected);
}

TEST_F(LoginTest, FailedAttempts) {
    // Only auth_wrong with status 200 gives notice 10; every other failure gives 9. The key must
    // be exactly 40 characters and come with status 200, so a valid key with 500 still fails.
    const struct {
        const char* name;
        Handler handler;
        bool refused;
        int notice;
    } cases[] = {
        {"auth_wrong", answering("auth_wrong"), false, 10},
        {"39 characters", answering(kKey.substr(1)), false, 9},
        {"41 characters", answering(kKey + "x"), false, 9},
        {"key with a line end", answering(kKey + "\r\n"), false, 9},
        {"empty answer", answering(""), false, 9},
        {"HTTP 500 with 40 characters", answering(kKey, 500), false, 9},
        {"auth_wrong with HTTP 500", answering("auth_wrong", 500), false, 9},
        {"connection refused", nullptr, true, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetConfig();
        // For the refused case the route is emptied too; the request never arrives, because the
        // base points at a port nothing listens on.
        service.answer("/login.php", c.handler);
        login.setServiceBase(c.refused ? QStringLiteral("http://127.0.0.1:%1/tonebrook3.0/").arg(closedPort())
                                       : serviceBase());
        shownTitle.clear();
        shownText.clear();
        login.start(form());
        ASSERT_TRUE(settle());
        // The whole sequence is compared: no success note, no user, no close, and the fields are
        // unlocked again.
        EXPECT_EQ(events, (QStringList{"readOnly:1", kTrying, "readOnly:0",
                                       "note:", QStringLiteral("notice:%1").arg(c.notice)}));
        if (c.notice == 9) {
            EXPECT_EQ(shownTitle, QStringLiteral("登陆失败"));
            EXPECT_EQ(shownText, QStringLiteral("登陆服务器失败!"));
        }
        EXPECT_TRUE(account.sessionKey.isEmpty());
        EXPECT_TRUE(account.userName.isEmpty());
        EXPECT_TRUE(account.encodedPassword.isEmpty());
        EXPECT_FALSE(presence.timerActive());
        // The name saved by resetConfig is untouched, so a failed attempt writes nothing.
        EXPECT_EQ(saved().read(config::Key::UserName), "old") << "nothing saved";
        events.clear();
    }
}

TEST_F(LoginTest, AFailureAfterAWrongPasswordIsNoticeNine) {
    service.answer("/login.php", answering("auth_wrong"));
    login.start(form());
    ASSERT_TRUE(settle());
    service.answer("/login.php", answering("", 503));
    login.start(form());
    ASSERT_TRUE(settle());
    // This local list hides the fixture's `notices` member.
    QStringList notices;
    for (const QString& e : events)
        if (e.startsWith("notice:"))
            notices << e;
    // The earlier wrong password does not turn the next failure into 10 again.
    EXPECT_EQ(notices, (QStringList{"notice:10", "notice:9"}));
}

TEST_F(LoginTest, EmptyNameOrPasswordSendsNothing) {
    for (const bool emptyName : {true, false}) {
        config::LoginForm f = form();
        (emptyName ? f.name : f.password).clear();
        login.start(f);
        ASSERT_TRUE(settle());
        // Neither the fields are locked nor the trying note is shown: the attempt stops before any
        // request.
        EXPECT_EQ(events, (QStringList{"readOnly:0", "note:", "notice:11"}));
        events.clear();
    }
    EXPECT_TRUE(service.targets().empty());
}

TEST_F(LoginTest, NameWithBlankAndChineseGoesAsGbk) {
    service.answer("/login.php", answering("auth_wrong"));
    config::LoginForm f = form();
    f.name = QStringLiteral("张 三");
    account.clientName = QStringLiteral("my host");
    login.start(f);
    ASSERT_TRUE(settle());
    // auth_wrong starts no presence exchange, so only the login request arrives.
    ASSERT_EQ(service.targets().size(), 1u);
    // The name's non-ASCII bytes go unescaped; only the blanks in the name and in the client name
    // become %20.
    EXPECT_EQ(service.targets()[0], "/tonebrook3.0/login.php?net_name=\xD5\xC5%20\xC8\xFD&net_password=" +
                                        base::base64Encode(base::toGbk("密码pw1")) + "&net_client=my%20host");
    EXPECT_TRUE(events.contains("notice:10"));
}

TEST_F(LoginTest, AFailureInsideTheSuccessStepsLeavesTheDialogOpen) {
    service.answer("/login.php", answering(kKey));
    // A document never loaded makes every write fail during the success steps. The login then
    // stops after the user-name step, with notice 9 and no close.
    config::ConfigDocument unloaded;  // every write fails
    config::Login broken(loginHttp, workers, notices, unloaded, *secrets, account, presence,
                         [this] { return now; });
    broken.setServiceBase(serviceBase());
    // Only these three signals are recorded, so `events` holds no readOnly entries for this login.
    QObject::connect(&broken, &config::Login::closeRequested, [this] { events << "close"; });
    QObject::connect(&broken, &config::Login::noteChanged,
                     [this](const QString& t) { events << "note:" + t; });
    QObject::connect(&broken, &config::Login::userNameChanged,
                     [this](const QString& n) { events << "user:" + n; });
    broken.start(form());
    ASSERT_TRUE(settle());
    EXPECT_EQ(loginEvents(), (QStringList{kTrying, kSucceeded, "user:abc", "note:", "notice:9"}));
    EXPECT_EQ(shownTitle, QStringLiteral("登陆失败"));
    EXPECT_EQ(shownText, QStringLiteral("登陆服务器失败!"));
    EXPECT_EQ(account.sessionKey, QString::fromStdString(kKey)) << "the dialog may now be closed";
    EXPECT_EQ(account.userName, QStringLiteral("abc"));
}

TEST_F(LoginTest, PresenceChangesThePanesOnlyOnSeparator) {
    // The account is filled in directly, so presence can be exchanged without a login.
    account.userName = QStringLiteral("abc");
    account.sessionKey = QString::fromStdString(kKey);
    const struct {
        Handler handler;
        QStringList expected;
    } cases[] = {
        {answering("\r\n 甲 |||乙|||丙 \r\n"), {"presence:甲 |乙|||丙"}},
        {answering("统计|||"), {"presence:统计|"}},
        {answering("统计 乙"), {}},
        {answering(""), {}},
        {answering("A|||B", 500), {}},
        // Past the limit of answers read whole: nothing is shown of it.
        {answering("A|||" + std::string(size_t(ports::kWholeAnswerLimit), 'B')), {}},
    };
    for (const auto& c : cases) {
        service.answer("/online_info.php", c.handler);
        // Calling exchange() directly does not start the presence timer, as the check after the
        // loop shows.
        presence.exchange();
        ASSERT_TRUE(settle());
        EXPECT_EQ(events, c.expected);
        events.clear();
    }
    EXPECT_FALSE(presence.timerActive());
    const auto targets = service.targets();
    // Each case makes one request, including those whose answer shows nothing.
    ASSERT_EQ(targets.size(), std::size(cases));
    for (const auto& t : targets)
        EXPECT_EQ(t, "/tonebrook3.0/online_info.php?net_name=abc&net_client=box-1&hash=" + kKey);
}

}  // namespace
}  // namespace tb::account_test
