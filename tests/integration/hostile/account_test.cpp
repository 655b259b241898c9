// The login and the presence exchange meet every fault: a login that got no sound answer
// fails with the "登陆失败" popup and gives the fields back; a presence exchange without
// one changes nothing on screen.

#include "hostilefixture.h"

#include "base/files.h"
#include "base/gbk.h"
#include "core/config/configdocument.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/useraccount.h"
#include "core/shell/notices.h"
#include "platform/sodiumsecretstore.h"

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace tb::hostile {
namespace {

namespace fs = std::filesystem;

// Forty 'k' characters: the body a login case is served and the session key it must end up
// storing; the presence cases also sign in with it.
const std::string kSessionKey(40, 'k');

// One login case: the fault the hostile server plays, and whether the login still ends signed in.
struct LoginCase {
    Fault fault;
    bool loggedIn;  // the answer was a session key
};

// Members are built in the order they are declared. dir comes before secrets because root() reads
// it, and presence and account come before login because login holds them.
class LoginFaults : public HostileTest, public testing::WithParamInterface<LoginCase> {
protected:
    LoginFaults() {
        // Each case starts from a fresh temporary directory holding the machine-id file and a copy
        // of the shipped Config.xml.
        EXPECT_TRUE(base::replaceFile(root() / "machine-id", "00112233445566778899\n"));
        fs::copy_file(fs::path(TONEBROOK_SOURCE_DIR) / "dist" / "Config.xml", root() / "Config.xml");
        EXPECT_TRUE(config.load(root() / "Config.xml"));
        // Login and presence both call the same service path under the hostile server's base.
        const QString serviceBase = QString::fromStdString(server.base()) + QStringLiteral("tonebrook3.0/");
        login.setServiceBase(serviceBase);
        presence.setServiceBase(serviceBase);
        // events records the field toggles and notes in the order they arrive, so the whole
        // sequence can be compared at once.
        QObject::connect(&login, &config::Login::fieldsReadOnly,
                         [this](bool readOnly) { events << (readOnly ? "read-only" : "writable"); });
        QObject::connect(&login, &config::Login::noteChanged,
                         [this](const QString& note) { events << note; });
    }
    // Stopping the workers here, before login and presence are destroyed, keeps a late job from
    // reaching them. The base destructor's own shutdown runs only after these members are gone.
    ~LoginFaults() override { workers.shutdown(); }
    fs::path root() const { return dir.path().toStdString(); }

    QTemporaryDir dir;
    platform::SodiumSecretStore secrets{root() / "key", root() / "machine-id"};
    config::ConfigDocument config;
    shell::Notices notices;
    config::UserAccount account;
    // Presence builds a fresh client for each exchange with quickOptions. That gives a 2-second
    // low-speed limit, so a stalled or trickling answer fails quickly.
    config::Presence presence{[] { return std::make_unique<platform::CurlHttpClient>(quickOptions()); },
                              workers, account};
    config::Login login{http, workers, notices, config, secrets, account, presence};
    QStringList events;
};

TEST_P(LoginFaults, FailsWithTheLoginFailedPopupAndGivesTheFieldsBack) {
    const LoginCase& c = GetParam();
    server.setFault(c.fault);
    // A session key; the wrong-charset server sends the service's refusal as UTF-8.
    server.setBody(c.fault == Fault::WrongCharset ? std::string("登陆失败，请稍后再试") : kSessionKey,
                   "text/html");
    config::LoginForm form;
    form.name = QStringLiteral("abc");
    form.password = QStringLiteral("secret");
    form.pageSize = QStringLiteral("30");
    form.downloadDir = dir.path();

    // run closes the server's gate, resets the UI probe, starts the login and waits up to 90 s for
    // the workers to finish. The ASSERT stops the case if a request never ends.
    ASSERT_TRUE(run([&] { login.start(form); }));
    expectUiRan();
    // The fields are given back and the note emptied in every case.
    const QString trying = QStringLiteral("正在尝试登陆，请稍候...");
    // A failed login never shows the success note, but it always ends writable with an empty note.
    const QStringList failed{"read-only", trying, "writable", ""};
    const QStringList succeeded{"read-only", trying, QStringLiteral("登陆成功，正在初始化请稍候..."),
                                "writable", ""};
    EXPECT_EQ(events, c.loggedIn ? succeeded : failed);
    if (c.loggedIn) {
        EXPECT_EQ(notices.code(), shell::Notice::LoggedIn);
        EXPECT_EQ(account.sessionKey, QString::fromStdString(kSessionKey));
    } else {
        EXPECT_EQ(notices.code(), shell::Notice::LoginFailed);
        EXPECT_EQ(notices.popupTitle(), QStringLiteral("登陆失败"));
        EXPECT_EQ(notices.popupText(), QStringLiteral("登陆服务器失败!"));
        EXPECT_TRUE(account.sessionKey.isEmpty());
        // After a failed login, no presence timer may be left running.
        EXPECT_FALSE(presence.timerActive());
    }
    // The encoded password is not kept in either outcome.
    EXPECT_TRUE(account.encodedPassword.isEmpty());
    // The server sent fewer body bytes than kSentBound, so an endless body was cut off by the
    // client rather than read to the end.
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

// Of the nine faults, only BodyToHead still delivers the session key.
INSTANTIATE_TEST_SUITE_P(EachFault, LoginFaults,
                         testing::Values(LoginCase{Fault::Reset, false}, LoginCase{Fault::ServerError, false},
                                         LoginCase{Fault::EndlessError, false},
                                         LoginCase{Fault::Stall, false}, LoginCase{Fault::Garbage, false},
                                         LoginCase{Fault::WrongCharset, false},
                                         LoginCase{Fault::Endless, false}, LoginCase{Fault::BodyToHead, true},
                                         LoginCase{Fault::Trickle, false}),
                         [](const testing::TestParamInfo<LoginCase>& info) {
                             // Each case is named by its fault, for example
                             // EachFault/LoginFaults.FailsWithTheLoginFailedPopupAndGivesTheFieldsBack/Stall.
                             return faultName(info.param.fault);
                         });

struct PresenceCase {
    Fault fault;
    bool received;  // the status bar got statistics and a message
};

// The presence cases need no config or login. The account is signed in from the start.
class PresenceFaults : public HostileTest, public testing::WithParamInterface<PresenceCase> {
protected:
    PresenceFaults() {
        presence.setServiceBase(QString::fromStdString(server.base()) + QStringLiteral("tonebrook3.0/"));
        QObject::connect(
            &presence, &config::Presence::received,
            [this](const QString& statistics, const QString& message) { events << statistics << message; });
    }
    ~PresenceFaults() override { workers.shutdown(); }

    // The fields are the name "abc", the session key and two empty values.
    config::UserAccount account{QStringLiteral("abc"), QString::fromStdString(kSessionKey), {}, {}};
    config::Presence presence{[] { return std::make_unique<platform::CurlHttpClient>(quickOptions()); },
                              workers, account};
    QStringList events;
};

TEST_P(PresenceFaults, ChangesNothingWithoutAWholeAnswer) {
    const PresenceCase& c = GetParam();
    server.setFault(c.fault);
    // The answer splits at "|||": "在线 12 人" becomes the statistics and "欢迎光临" the message.
    const std::string answer = "在线 12 人|||欢迎光临";
    server.setBody(c.fault == Fault::WrongCharset ? answer : base::toGbk(answer), "text/html");

    // A single exchange. run waits for it to end and then delivers any queued signals.
    ASSERT_TRUE(run([this] { presence.exchange(); }));
    expectUiRan();
    if (c.received) {
        // Checking the size first makes a wrong count fail on its own before the lists are
        // compared.
        ASSERT_EQ(events.size(), 2);
        EXPECT_EQ(events, (QStringList{QStringLiteral("在线 12 人"), QStringLiteral("欢迎光临")}));
    } else {
        // The joined events show in the failure message what reached the status bar.
        EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    }
    EXPECT_LT(server.bodyBytesSent(), kSentBound);
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, PresenceFaults,
    testing::Values(PresenceCase{Fault::Reset, false}, PresenceCase{Fault::ServerError, false},
                    PresenceCase{Fault::EndlessError, false}, PresenceCase{Fault::Stall, false},
                    PresenceCase{Fault::Garbage, false},
                    // Read as GBK, the UTF-8 bytes swallow a "|" of the separator.
                    PresenceCase{Fault::WrongCharset, false}, PresenceCase{Fault::Endless, false},
                    PresenceCase{Fault::BodyToHead, true}, PresenceCase{Fault::Trickle, false}),
    [](const testing::TestParamInfo<PresenceCase>& info) { return faultName(info.param.fault); });

}  // namespace
}  // namespace tb::hostile
