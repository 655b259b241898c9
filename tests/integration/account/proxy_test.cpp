// The proxy settings over the real named clients, proven by a loopback forward proxy,
// and the connection test.

#include "integration/account/accountfixture.h"

#include "base/gbk.h"
#include "core/config/proxy.h"

namespace tb::account_test {
namespace {

// Drives config::ProxySettings over the fixture's named HTTP clients and tells which requests went
// through the loopback ForwardProxy by comparing its recorded targets with the service's. The
// constructor makes the service answer login with kKey, a 40-character key that the tally request
// later carries as its hash, and gives fixed bodies to the tally check and to the GBK-encoded
// network test page. using_ counts the clients on a given proxy and absolute counts the proxied
// targets with a given URL prefix; the settings tests build ProxySettings from clients.all() and a
// RecordingPlayer whose calls list shows what the player was told.
const std::string kKey(40, 'k');

class ProxyTest : public AccountTest {
protected:
    ProxyTest() {
        service.answer("/login.php", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kKey, "text/html");
        });
        service.answer("/check_tallies.php", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("enough", "text/html");
        });
        service.answer("/test_net.php", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(base::toGbk("网络正常 ok"), "text/html");
        });
    }
    // How many of the named clients use `proxy`.
    int using_(const ports::HttpProxy& proxy) const {
        int n = 0;
        // Counts over clients.all(), the same list the settings are built from, so a result of 8
        // means every named client.
        for (ports::HttpClient* client : clients.all())
            n += client->proxy() == proxy ? 1 : 0;
        return n;
    }
    // The targets that begin with "http://" + the service's address and `script`.
    static int absolute(const std::vector<std::string>& targets, int servicePort, const std::string& script) {
        // A forward proxy receives absolute-form targets carrying scheme and host, while the
        // service sees only paths, so a target matching this prefix can only have come through the
        // proxy.
        const std::string prefix =
            "http://127.0.0.1:" + std::to_string(servicePort) + "/tonebrook3.0/" + script;
        int n = 0;
        for (const auto& t : targets)
            n += t.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    ForwardProxy proxy;
    RecordingPlayer player;
};

TEST_F(ProxyTest, ModeTwoSendsEveryNamedClientThroughTheProxy) {
    config::ProxySettings settings(clients.all(), &player);
    settings.applyMode(2, QStringLiteral("127.0.0.1"), proxy.port(), std::nullopt);
    const ports::HttpProxy typed{true, "127.0.0.1", proxy.port()};
    EXPECT_EQ(settings.current(), typed);
    EXPECT_EQ(using_(typed), 8);
    // The player is told the mode first, then the host, then the port.
    EXPECT_EQ(player.calls,
              (QStringList{"settings:2", "name:127.0.0.1", QStringLiteral("port:%1").arg(proxy.port())}));

    login.start(form());
    ASSERT_TRUE(settle());
    ASSERT_TRUE(events.contains("notice:18"));
    ports::HttpRequest request;
    // Built by hand with the key the login returned, so this exchange goes through talliesHttp,
    // another of the named clients.
    request.url = serviceBase().toStdString() + "check_tallies.php?net_name=abc&n=1&hash=" + kKey;
    const ports::HttpResponse tally = talliesHttp.send(request);
    EXPECT_EQ(tally.body, "enough");

    const auto seen = proxy.targets();
    EXPECT_EQ(absolute(seen, service.port(), "login.php?net_name=abc&"), 1);
    // The login also sets off a presence request, which must reach the proxy as well.
    EXPECT_EQ(absolute(seen, service.port(), "online_info.php?"), 1)
        << "the presence client copies the proxy";
    EXPECT_EQ(absolute(seen, service.port(), "check_tallies.php?"), 1);
    // Equal counts mean every request the service received came by way of the proxy.
    EXPECT_EQ(seen.size(), service.targets().size()) << "nothing went around the proxy";

    // Back to no proxy: the next login goes straight to the service.
    settings.applyMode(0, {}, 0, std::nullopt);
    EXPECT_EQ(using_(ports::HttpProxy{}), 8);
    EXPECT_EQ(player.calls.last(), "settings:0");
    login.start(form());
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxy.targets().size(), seen.size());
    // Two more direct requests (login and presence) and none added at the proxy.
    EXPECT_EQ(service.targets().size(), seen.size() + 2) << "login and presence, both direct";
}

TEST_F(ProxyTest, ModeOneTakesTheDesktopsProxyOrLeavesEverythingAsItIs) {
    config::ProxySettings settings(clients.all(), &player);
    // Mode 1 with no desktop proxy leaves the clients at no proxy and the player gets no call at
    // all.
    settings.applyMode(1, {}, 0, std::nullopt);
    EXPECT_EQ(using_(ports::HttpProxy{}), 8) << "no proxy, as at start";
    EXPECT_TRUE(player.calls.isEmpty()) << "the player is not touched";

    // desktopProxy turns the desktop's proxy URL into the optional that applyMode takes.
    settings.applyMode(1, {}, 0,
                       config::desktopProxy(QStringLiteral("http://127.0.0.1:%1/").arg(proxy.port()), {}));
    const ports::HttpProxy desktop{true, "127.0.0.1", proxy.port()};
    EXPECT_EQ(using_(desktop), 8);
    login.start(form());
    ASSERT_TRUE(settle());
    EXPECT_EQ(absolute(proxy.targets(), service.port(), "login.php?"), 1);

    // A desktop without a proxy later on changes nothing either.
    player.calls.clear();
    // A later nullopt keeps the desktop proxy applied before, rather than going back to no proxy.
    settings.applyMode(1, {}, 0, std::nullopt);
    EXPECT_EQ(using_(desktop), 8);
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(ProxyTest, ThePlayerMayGoFirst) {
    // The player is destroyed before apply and clear, and the test expects both still to reach all
    // eight clients.
    auto gone = std::make_unique<RecordingPlayer>();
    config::ProxySettings settings(clients.all(), gone.get());
    gone.reset();
    settings.apply(QStringLiteral("127.0.0.1"), 3128);
    settings.clear();
    EXPECT_EQ(using_(ports::HttpProxy{}), 8);
}

TEST_F(ProxyTest, ConnectionTestUsesTheLoginClientAlone) {
    // Runs the connection test through the forward proxy, so the test page request must show up
    // among the proxy's targets.
    connectionTest.start(QStringLiteral("127.0.0.1"), proxy.port());
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{QStringLiteral("note:正在测试网络连接，请稍候..."), "enabled:0",
                                   "enabled:1", "note:", "notice:7"}));
    EXPECT_EQ(notices.testAnswer(), QStringLiteral("网络正常 ok"));
    EXPECT_EQ(absolute(proxy.targets(), service.port(), "test_net.php"), 1);
    // The login client keeps the tested proxy after the test has ended.
    EXPECT_EQ(loginHttp.proxy(), (ports::HttpProxy{true, "127.0.0.1", proxy.port()})) << "it stays there";
    EXPECT_EQ(using_(ports::HttpProxy{}), 7) << "the other clients are left alone";
    events.clear();

    // With nothing listening on the proxy port the same sequence ends in notice 6 instead of 7.
    connectionTest.start(QStringLiteral("127.0.0.1"), closedPort());
    ASSERT_TRUE(settle());
    EXPECT_EQ(events, (QStringList{QStringLiteral("note:正在测试网络连接，请稍候..."), "enabled:0",
                                   "enabled:1", "note:", "notice:6"}));
}

}  // namespace
}  // namespace tb::account_test
