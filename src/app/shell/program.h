#pragma once
// The running client: its ports, workers and windows, created in their fixed order,
// and `EndProgram`, the one way out.

#include "core/shell/workers.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tb::config {
class ConnectionTest;
class Login;
class Presence;
class ProxySettings;
}  // namespace tb::config
namespace tb::ports {
class Desktop;
class HotKey;
class HttpClient;
class MediaPlayer;
class Prompts;
class SecretStore;
class Sounds;
class Volume;
}  // namespace tb::ports

namespace tb::gui {

class AboutBox;
class LoginDialog;
class MainWindow;
class MiniLyricsWindow;
class NoticeView;

// What the program is built from; main.cpp hands in the real adapters.
struct ProgramPorts {
    std::unique_ptr<ports::MediaPlayer> player;
    std::unique_ptr<ports::Prompts> prompts;
    std::unique_ptr<ports::Desktop> desktop;
    std::unique_ptr<ports::SecretStore> secrets;
    std::unique_ptr<ports::Sounds> sounds;
    std::unique_ptr<ports::HttpClient> catalogueHttp;   // `http`
    std::unique_ptr<ports::HttpClient> reportHttp;      // `upview_http`
    std::unique_ptr<ports::HttpClient> loginHttp;       // `login_http`
    std::unique_ptr<ports::HttpClient> lyricHttp;       // `lrc_http`
    std::unique_ptr<ports::HttpClient> onlineInfoHttp;  // `online_info_http`: each presence copies its proxy
    std::unique_ptr<ports::HotKey> hotKey;              // the boss key
    std::unique_ptr<ports::Volume> volume;              // the system volume, may be unavailable
    // A fresh client for one presence exchange.
    std::function<std::unique_ptr<ports::HttpClient>()> makeClient;
};

class Program : public QObject {
    Q_OBJECT
public:
    Program(const QString& appDir, ProgramPorts ports);
    ~Program() override;

    // Creates the windows in order: main window, mini lyrics window, login dialog, about box,
    // then shows the main window. False when the program ended on the way (the caller must
    // not run the message loop then).
    bool start();

    // `EndProgram`: stops every worker, destroys the player, then ends the message loop.
    // Nothing is saved on the way out.
    void endProgram();

    // A later start of the program handed over.
    void activate();
    // "关于软件" and "关于本软件": the about box, modal.
    void showAbout();

    bool ended() const { return ended_; }
    MainWindow* mainWindow() const { return main_.get(); }
    LoginDialog* loginDialog() const { return login_.get(); }
    ports::MediaPlayer* player() const { return ports_.player.get(); }
    shell::Workers& workers() { return workers_; }

signals:
    // Fires once, when `EndProgram` has destroyed the player and asked the loop to end.
    void programEnded();

private:
    void showLogin();

    QString appDir_;
    ProgramPorts ports_;
    shell::Workers workers_;
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<config::Presence> presence_;
    std::unique_ptr<config::Login> account_;
    std::unique_ptr<config::ProxySettings> proxy_;
    std::unique_ptr<config::ConnectionTest> connectionTest_;
    std::unique_ptr<MiniLyricsWindow> lyrics_;
    std::unique_ptr<LoginDialog> login_;
    std::unique_ptr<AboutBox> about_;
    std::unique_ptr<NoticeView> notices_;
    bool ended_ = false;
};

}  // namespace tb::gui
