#pragma once
// What the login, presence and proxy tests share: a loopback service, a loopback
// forward proxy, the real libcurl clients, a Config.xml in a temporary folder and the
// login with every signal written into `events`.

#include "core/config/configdocument.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/useraccount.h"
#include "core/ports/mediaplayer.h"
#include "core/shell/httpclients.h"
#include "core/shell/notices.h"
#include "core/shell/workers.h"
#include "fixtures/loopbackserver.h"
#include "fixtures/waitfor.h"
#include "platform/curlhttpclient.h"
#include "platform/sodiumsecretstore.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tb::account_test {

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// A loopback HTTP server that records every request target. `answer` routes by the
// script name at the end of the path.
class LoopbackServer {
public:
    LoopbackServer();
    virtual ~LoopbackServer() = default;

    int port() const { return http_.port(); }
    // Answers requests whose path ends with `script`.
    void answer(const std::string& script, Handler handler);
    // Every request target so far, as it arrived.
    std::vector<std::string> targets() const;

protected:
    // Answers a request no script claims: 404.
    virtual void unrouted(const httplib::Request& request, httplib::Response& response);

private:
    mutable std::mutex mutex_;                 // guards handlers_ and targets_
    std::map<std::string, Handler> handlers_;  // by script name
    std::vector<std::string> targets_;         // every request target so far
    fixtures::LoopbackServer http_;            // last, so it stops before the rest goes
};

// A loopback forward proxy: takes the absolute address of each request and fetches it.
class ForwardProxy : public LoopbackServer {
protected:
    void unrouted(const httplib::Request& request, httplib::Response& response) override;
};

// A player that only notes its proxy calls: its proxy is proven by the player's own tests.
class RecordingPlayer : public ports::MediaPlayer {
public:
    QStringList calls;  // "settings:2", "name:host", "port:80" in the order made

    void setUrl(const QByteArray&, playback::MediaSource) override {}
    QByteArray url() const override { return {}; }
    void play() override {}
    void pause() override {}
    void stop() override {}
    double currentPosition() const override { return 0; }
    void setCurrentPosition(double) override {}
    QString currentPositionString() const override { return {}; }
    double duration() const override { return 0; }
    QString durationString() const override { return {}; }
    playback::PlayState playState() const override { return playback::PlayState::Undefined; }
    bool mute() const override { return false; }
    void setMute(bool) override {}
    bool loop() const override { return false; }
    void setLoop(bool) override {}
    void setProxySettings(int mode) override { calls << QStringLiteral("settings:%1").arg(mode); }
    void setProxyName(const QString& host) override { calls << QStringLiteral("name:") + host; }
    void setProxyPort(int port) override { calls << QStringLiteral("port:%1").arg(port); }
    QString versionInfo() const override { return QStringLiteral("2.0"); }
    void setVolume(int) override {}
};

using fixtures::closedPort;

class AccountTest : public testing::Test {
protected:
    AccountTest();
    ~AccountTest() override;

    // Runs the event loop until `done` holds; false after 20 s, against a hang.
    static bool waitFor(const std::function<bool()>& done) { return fixtures::waitFor(done); }
    // Waits until every worker has ended and every notice raised has been shown.
    bool settle();
    // Writes the test's Config.xml afresh and loads it.
    void resetConfig();
    // Config.xml as it is on disk now.
    config::ConfigDocument saved() const;
    // The temporary folder.
    std::filesystem::path root() const;
    // `ServiceBase` of the loopback service.
    QString serviceBase() const;
    // The form of a typical login by "abc".
    config::LoginForm form() const;
    // The events with the presence answers left out (they come whenever they come).
    QStringList loginEvents() const;

    LoopbackServer service;
    QTemporaryDir dir;
    std::unique_ptr<platform::SodiumSecretStore> secrets;
    config::ConfigDocument config;
    platform::CurlHttpClient loginHttp, onlineInfoHttp, catalogueHttp, reportsHttp, lyricsHttp, downloadsHttp,
        talliesHttp, updatesHttp;
    shell::HttpClients clients;
    shell::Workers workers;
    shell::Notices notices;
    config::UserAccount account;
    config::Presence presence;
    QDateTime now;
    config::Login login;
    config::ConnectionTest connectionTest;
    QStringList events;
    QString shownTitle;  // the popup title when a notice was shown
    QString shownText;   // the popup text when a notice was shown
};

}  // namespace tb::account_test
