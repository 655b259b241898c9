// The credit check against the demo service running in this process, with the real
// libcurl client and the login the service hands out.

#include "core/downloads/tallycheck.h"

#include "base/base64.h"
#include "base/gbk.h"
#include "core/config/hosts.h"
#include "core/config/queryvalue.h"
#include "core/config/useraccount.h"
#include "core/ports/httpclient.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "support/printcodes.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <optional>

namespace tb::downloads {
namespace {

// Puts the check's signals into events and outcome, so each test sees their order and the result.
// The service base is the demo site's base plus the service folder.
class CreditCheck : public testing::Test {
protected:
    CreditCheck() {
        hosts.serviceBase = service.siteBase() + QStringLiteral("tonebrook3.0/");
        QObject::connect(&check, &TallyCheck::busyChanged,
                         [this](bool busy) { events << (busy ? "busy" : "free"); });
        QObject::connect(&check, &TallyCheck::enough, [this] { events << "enough"; });
        QObject::connect(&check, &TallyCheck::finished, [this](TallyOutcome o) { outcome = o; });
    }
    // The destructor body runs before any member is destroyed, so the workers are shut down while
    // http, the check and the other members still exist.
    ~CreditCheck() override { workers.shutdown(); }

    // Logs in as `name` and keeps the account fields as the login does.
    void logIn(const QString& name, const QString& password) {
        ports::HttpRequest request;
        // The name goes through queryValue, and the password is turned into GBK and then base64.
        // The answer must be exactly 40 characters; it becomes the session key.
        request.url = hosts.serviceBase.toStdString() + "login.php?net_name=" + config::queryValue(name) +
                      "&net_password=" + base::base64Encode(base::toGbk(password.toStdString())) +
                      "&net_client=test-pc";
        const auto response = http.send(request);
        ASSERT_TRUE(response.ok);
        ASSERT_EQ(response.body.size(), 40u) << response.body;
        account.userName = name;
        account.sessionKey = QString::fromStdString(response.body);
    }
    // Runs one check to its end and lets the notice it raised be shown.
    std::optional<TallyOutcome> run() {
        // Cleared first, so a run sees only its own events and its own outcome.
        outcome.reset();
        events.clear();
        check.start();
        // If waitFor gives up, nullopt makes the caller's comparison fail instead of it reading an
        // old outcome.
        if (!fixtures::waitFor([this] { return outcome.has_value(); }))
            return std::nullopt;
        return outcome;
    }

    fixtures::DemoService service;
    platform::CurlHttpClient http;
    shell::Workers workers;
    shell::Notices notices;
    config::Hosts hosts;
    config::UserAccount account;
    // Declared after every object it is given; members are built in declaration order, so those
    // objects exist before the check does.
    TallyCheck check{http, workers, notices, hosts, account};
    QStringList events;
    std::optional<TallyOutcome> outcome;
};

TEST_F(CreditCheck, AnAccountWithCreditMayDownloadUntilItRunsOut) {
    logIn(QStringLiteral("demo"), QStringLiteral("demo123"));
    // Exactly thirty Enough answers are expected before the thirty-first run is refused.
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(run(), TallyOutcome::Enough) << i;
        // On success the order is busy, then enough, then free.
        EXPECT_EQ(events, (QStringList{"busy", "enough", "free"}));
    }
    EXPECT_EQ(run(), TallyOutcome::Refused);
    EXPECT_EQ(notices.code(), shell::Notice::TalliesShort);
    EXPECT_TRUE(notices.noticeText().contains(QStringLiteral("星钻不足")))
        << notices.noticeText().toStdString();
}

TEST_F(CreditCheck, NoCreditIsRefusedInTheServicesOwnWords) {
    logIn(QStringLiteral("歌迷"), QStringLiteral("music~123"));
    EXPECT_EQ(run(), TallyOutcome::Refused);
    // A refusal emits no enough, only busy and then free.
    EXPECT_EQ(events, (QStringList{"busy", "free"}));
    EXPECT_EQ(notices.code(), shell::Notice::TalliesShort);
    EXPECT_EQ(notices.noticeText(),
              QStringLiteral("对不起，您的星钻不足（剩余0颗），直接下载一首歌曲需要1颗星钻。"));
    // The box shows the answer, then the question.
    ASSERT_TRUE(fixtures::waitFor([this] { return !notices.pending(); }));
    const auto action = shell::Notices::action(notices.code());
    notices.changeNoticeText(action);
    // The action's text is the service's refusal followed by a question, joined by "\r".
    EXPECT_EQ(notices.textFor(action), QStringLiteral("对不起，您的星钻不足（剩余0颗），直接下载一首歌曲需要1"
                                                      "颗星钻。\r想知道哪几种方法能获得星钻吗？"));
}

TEST_F(CreditCheck, AWrongSessionKeyIsRefused) {
    logIn(QStringLiteral("小明"), QStringLiteral("xiaoming"));
    // Forty zeros have the real key's length, so only its value is wrong.
    account.sessionKey = QString(40, u'0');
    EXPECT_EQ(run(), TallyOutcome::Refused);
    EXPECT_EQ(notices.code(), shell::Notice::TalliesShort);
    EXPECT_EQ(notices.noticeText(), QStringLiteral("您的登陆已过期，请重新登陆后再下载。"));
}

TEST_F(CreditCheck, NoServiceOffersARetry) {
    // Nothing listens on a closed port, so the request fails to connect. That gives Failed and
    // DownloadCheckFailed, not a refusal.
    hosts.serviceBase = QStringLiteral("http://127.0.0.1:%1/tonebrook3.0/").arg(fixtures::closedPort());
    account.userName = QStringLiteral("demo");
    account.sessionKey = QString(40, u'a');
    EXPECT_EQ(run(), TallyOutcome::Failed);
    EXPECT_EQ(events, (QStringList{"busy", "free"}));
    EXPECT_EQ(notices.code(), shell::Notice::DownloadCheckFailed);
}

TEST(TallyRequest, NameAndKeyGoAsTheLoginSendsThem) {
    // Each Chinese character goes as its raw GBK bytes, the space as %20 and "#" as %23, so "#1"
    // becomes "%231". n=1 and the hash follow.
    EXPECT_EQ(
        tallyUrl(QStringLiteral("http://h/tonebrook3.0/"), QStringLiteral("小 明#1"), QStringLiteral("abc")),
        "http://h/tonebrook3.0/check_tallies.php?net_name=" + base::toGbk("小") + "%20" + base::toGbk("明") +
            "%231&n=1&hash=abc");
}

TEST(TallyAnswer, EnoughWithBlanksAroundStillCounts) {
    struct Case {
        ports::HttpResponse response;
        TallyOutcome outcome;
        QString refusal;
    };
    // Builds an answer that arrived: ok, status 200 and the given body.
    auto answer = [](std::string body) {
        ports::HttpResponse r;
        r.ok = true;
        r.status = 200;
        r.body = std::move(body);
        return r;
    };
    // Blanks around "enough" are trimmed, and the comparison is case-sensitive, so "Enough" is
    // refused with itself as the refusal text. A GBK body is decoded and trimmed into the refusal,
    // and an empty body is refused with an empty text. A default response, not ok, gives Failed
    // and leaves the refusal empty.
    const Case cases[] = {
        {answer("enough"), TallyOutcome::Enough, {}},
        {answer(" \r\nenough\r\n"), TallyOutcome::Enough, {}},
        {answer("Enough"), TallyOutcome::Refused, QStringLiteral("Enough")},
        {answer(base::toGbk("  星钻不足\r\n")), TallyOutcome::Refused, QStringLiteral("星钻不足")},
        {answer(""), TallyOutcome::Refused, QString()},
        {ports::HttpResponse{}, TallyOutcome::Failed, {}},
    };
    for (const Case& c : cases) {
        QString refusal;
        EXPECT_EQ(tallyOutcome(c.response, &refusal), c.outcome) << c.response.body;
        EXPECT_EQ(refusal, c.refusal) << c.response.body;
    }
}

}  // namespace
}  // namespace tb::downloads
