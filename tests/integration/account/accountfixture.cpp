/*
 * A loopback HTTP server logs each request target and passes the request to a handler chosen by
 * the script name that ends its path, or to a virtual fallback that answers 404. The forward-proxy
 * subclass overrides that fallback to fetch absolute-form targets from their origin. The
 * AccountTest constructor wires the real curl clients, secret store, presence, login and
 * connection test to a Config.xml in a temporary folder. It turns each signal they and the notices
 * raise into a "kind:value" string in `events`, so a test can compare the whole sequence. settle()
 * then runs the event loop until the workers and the notices have drained.
 */
#include "integration/account/accountfixture.h"

#include "base/files.h"
#include "base/gbk.h"

#include <QCoreApplication>
#include <tuple>

namespace tb::account_test {

LoopbackServer::LoopbackServer() {
    // This handler runs on the server's threads. The handler is copied out under the lock and
    // called after the lock is released, so a slow handler does not hold up answer() or targets(),
    // and a handler that calls them does not lock the non-recursive mutex twice.
    http_.server().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Handler handler;
        {
            std::lock_guard lock(mutex_);
            targets_.push_back(request.target);
            // request.path holds no query, so "/tonebrook3.0/login.php?net_name=abc" matches
            // "/login.php". When several scripts match, the last in map order wins: "/login.php"
            // sorts before "login.php", so for "/x/login.php" the "login.php" handler is used.
            for (const auto& [script, h] : handlers_)
                if (request.path.ends_with(script))
                    handler = h;
        }
        // An empty Handler, as answer(script, nullptr) stores, counts as no route and falls
        // through to unrouted().
        if (handler)
            handler(request, response);
        else
            unrouted(request, response);
    });
    http_.start();
}

void LoopbackServer::answer(const std::string& script, Handler handler) {
    std::lock_guard lock(mutex_);
    // Any earlier handler for the same script is replaced, which is how a test changes the answer
    // between attempts.
    handlers_[script] = std::move(handler);
}

std::vector<std::string> LoopbackServer::targets() const {
    std::lock_guard lock(mutex_);
    // The vector is returned as a copy, so the caller can read it while new requests keep
    // arriving.
    return targets_;
}

void LoopbackServer::unrouted(const httplib::Request&, httplib::Response& response) {
    response.status = 404;
}

void ForwardProxy::unrouted(const httplib::Request& request, httplib::Response& response) {
    // "http://host:port/path?query", the absolute form a proxy is asked.
    const std::string& target = request.target;
    const std::string scheme = "http://";
    const size_t slash = target.find('/', scheme.size());
    const size_t colon = target.find(':', scheme.size());
    // A target that is not absolute, has no path, has no port, or has its first colon only inside
    // the path (colon > slash) gets 400.
    if (target.rfind(scheme, 0) != 0 || slash == std::string::npos || colon == std::string::npos ||
        colon > slash) {
        response.status = 400;
        return;
    }
    httplib::Client origin(target.substr(scheme.size(), colon - scheme.size()),
                           std::stoi(target.substr(colon + 1, slash - colon - 1)));
    // The path and query go to the origin as they arrived, without httplib encoding them a second
    // time.
    origin.set_url_encode(false);
    const auto result = origin.Get(target.substr(slash).c_str());
    // No result means the origin could not be reached or answered nothing usable, which a proxy
    // reports as 502.
    if (!result) {
        response.status = 502;
        return;
    }
    response.status = result->status;
    // Only the status and the body are relayed; the origin's headers are dropped and the content
    // type is always text/html.
    response.set_content(result->body, "text/html");
}

// Members are built in their declaration order, so `dir` exists before root() is used for the
// secret store, and `account`, `presence` and `now` exist before `login` takes them.
AccountTest::AccountTest()
    : secrets(std::make_unique<platform::SodiumSecretStore>(root() / "key", root() / "machine-id")),
      presence(
          [this] {
              // Each exchange's client is configured like `online_info_http` at that moment.
              auto client = std::make_unique<platform::CurlHttpClient>();
              // The proxy is read on each exchange, so a test that changes onlineInfoHttp's proxy
              // affects the next presence request.
              client->setProxy(onlineInfoHttp.proxy());
              return client;
          },
          workers, account),
      now(QDate(2006, 5, 2), QTime(8, 30)),
      login(loginHttp, workers, notices, config, *secrets, account, presence, [this] { return now; }),
      connectionTest(loginHttp, workers, notices) {
    clients = {&loginHttp,  &onlineInfoHttp, &catalogueHttp, &reportsHttp,
               &lyricsHttp, &downloadsHttp,  &talliesHttp,   &updatesHttp};
    // The machine-id file is written before any secret is protected; a failed write only records a
    // failure and construction goes on.
    if (!base::replaceFile(root() / "machine-id", "00112233445566778899\n"))
        ADD_FAILURE() << "machine-id not written";
    // The config is loaded here, before any login or save touches it.
    resetConfig();
    // Every request carries this as net_client, as the expected targets in the tests show.
    account.clientName = QStringLiteral("box-1");
    presence.setServiceBase(serviceBase());
    login.setServiceBase(serviceBase());
    connectionTest.setServiceBase(serviceBase());

    // A bool goes through arg() as a number, giving "readOnly:1" and "readOnly:0".
    QObject::connect(&login, &config::Login::fieldsReadOnly,
                     [this](bool on) { events << QStringLiteral("readOnly:%1").arg(on); });
    QObject::connect(&login, &config::Login::noteChanged,
                     [this](const QString& t) { events << "note:" + t; });
    QObject::connect(&login, &config::Login::userNameChanged,
                     [this](const QString& n) { events << "user:" + n; });
    QObject::connect(&login, &config::Login::downloadDirChanged,
                     [this](const QString& d) { events << "dir:" + d; });
    QObject::connect(&login, &config::Login::closeRequested, [this] { events << "close"; });
    // The connection test's notes use the same "note:" prefix as the login's, so `events` does not
    // tell them apart.
    QObject::connect(&connectionTest, &config::ConnectionTest::noteChanged,
                     [this](const QString& t) { events << "note:" + t; });
    QObject::connect(&connectionTest, &config::ConnectionTest::dialogEnabled,
                     [this](bool on) { events << QStringLiteral("enabled:%1").arg(on); });
    QObject::connect(&presence, &config::Presence::received,
                     [this](const QString& a, const QString& b) { events << "presence:" + a + "|" + b; });
    // The popup title and text are captured when the notice fires, so tests check what the most
    // recent notice showed rather than any later state.
    QObject::connect(&notices, &shell::Notices::due, [this](shell::Notice code) {
        events << QStringLiteral("notice:%1").arg(static_cast<int>(code));
        shownTitle = notices.popupTitle();
        shownText = notices.popupText();
    });

    // This default presence answer is GBK with padding and a line end. Tests expect it to arrive
    // as "presence:在线 3 人|欢迎光临", trimmed, with "|||" turned into "|".
    service.answer("/online_info.php", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(base::toGbk("  在线 3 人|||欢迎光临\r\n"), "text/html");
    });
}

AccountTest::~AccountTest() {
    // Workers are shut down before any member is destroyed, so no job is still running against the
    // clients, login or notices as they go.
    workers.shutdown();
}

bool AccountTest::settle() {
    // What a hand-over delivers may start another worker or raise another notice.
    for (;;) {
        // A failed wait (about 20 s) ends settle with false, so a test does not hang.
        if (!waitFor([this] { return workers.running() == 0 && !notices.pending(); }))
            return false;
        // Hand-overs posted after the last check are delivered here; if they started a worker or
        // raised a notice, the loop waits again.
        QCoreApplication::processEvents();
        if (workers.running() == 0 && !notices.pending())
            return true;
    }
}

void AccountTest::resetConfig() {
    const auto path = root() / "Config.xml";
    const bool written =
        base::replaceFile(path,
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<Lyrafon>\n"
                          "  <General Skin=\"\" N=\"30\" Version=\"3.0.0\"/>\n"
                          "  <Account Rec=\"1\" Name=\"old\" Pwd=\"MTIzNDU2\"/>\n"
                          "  <Proxy ProxyEnable=\"0\" ProxyIp=\"10.0.0.9\" ProxyPort=\"3128\"/>\n"
                          "  <LyricColours/>\n  <Favourites/>\n"
                          "  <Download Mydownload=\"\"/>\n"
                          "  <Play Loop=\"8\"/>\n  <SkinColours/>\n"
                          "  <Keys Boss_key=\"Ctrl+M\"/>\n"
                          "  <LyricStyles/>\n"
                          "</Lyrafon>\n");
    if (!written)
        ADD_FAILURE() << "Config.xml not written";
    // ASSERT_TRUE in a void helper returns only from resetConfig; the calling test keeps running.
    ASSERT_TRUE(config.load(path));
}

config::ConfigDocument AccountTest::saved() const {
    config::ConfigDocument doc;
    // The file is read afresh from disk, so tests see what was actually saved, not the in-memory
    // config. EXPECT is used because the function returns a value.
    EXPECT_TRUE(doc.load(config.path()));
    return doc;
}

std::filesystem::path AccountTest::root() const {
    return dir.path().toStdString();
}

QString AccountTest::serviceBase() const {
    return QStringLiteral("http://127.0.0.1:%1/tonebrook3.0/").arg(service.port());
}

config::LoginForm AccountTest::form() const {
    config::LoginForm f;
    f.name = QStringLiteral("abc");
    f.password = QStringLiteral("密码pw1");
    f.remember = true;
    f.proxyMode = 0;
    f.proxyIp = QStringLiteral("192.168.1.20");
    // The leading zeros in the port and the trailing "/" on the folder show whether values are
    // saved exactly as typed.
    f.proxyPort = QStringLiteral("00080");
    f.pageSize = QStringLiteral("100");
    f.downloadDir = dir.path() + QStringLiteral("/下载/");
    f.bossKey = QStringLiteral("Ctrl+Alt+B");
    return f;
}

QStringList AccountTest::loginEvents() const {
    QStringList out;
    // Presence answers arrive on their own timer, so they are dropped to keep the login sequence
    // comparable.
    for (const QString& e : events)
        if (!e.startsWith(QStringLiteral("presence:")))
            out << e;
    return out;
}

}  // namespace tb::account_test
