#pragma once
// The login dialog on a real main window, with the real player (null audio), real HTTP
// clients talking to the demo service in this process, the real secret store and the
// real login, presence and connection test. Only the hot key is handed in, since a key
// grab needs an X display.

#include "../shell/appdir.h"
#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/mainwindow.h"
#include "base/xmldocument.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/proxy.h"
#include "core/config/skins.h"
#include "core/ports/hotkey.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "platform/sodiumsecretstore.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace tb::gui::test {

// Message boxes answered for the user, and a folder picker that picks `folder`.
class Prompts : public RecordingPrompts {
public:
    QString pickFolder(const QString& prompt, const QString& start) override;
    QString folder;        // what the picker answers; empty: nothing chosen
    QString pickerPrompt;  // the prompt the picker was shown with
    QString pickerStart;   // where it opened
};

// One attribute of Config.xml: child, name, value (UTF-8).
struct Setting {
    int child;
    std::string name;
    std::string value;
};

class Rig {
public:
    Rig();
    ~Rig();

    // Points Config.xml at the demo service and writes `settings` into it.
    bool configure(const std::vector<Setting>& settings);
    // Makes the main window, the login parts and the dialog, in the program's order.
    // `hotKey` must outlive the rig.
    bool build(ports::HotKey* hotKey, int lowestPlayerMajor = 2);

    fixtures::DemoService service;                                // the service in this process
    AppDir dir;                                                   // the program folder
    QTemporaryDir keys;                                           // the secret store's key and machine id
    Prompts prompts;                                              // the user's answers
    platform::MpvPlayer player{nullptr, QStringLiteral("null")};  // the real player, no sound
    platform::CurlHttpClient loginHttp;                           // `login_http`
    platform::CurlHttpClient onlineHttp;                          // `online_info_http`
    platform::CurlHttpClient catalogueHttp;                       // `http`
    platform::CurlHttpClient reportHttp;                          // `upview_http`
    platform::CurlHttpClient lyricHttp;                           // `lrc_http`
    shell::Workers workers;                                       // every worker of the rig
    std::unique_ptr<platform::SodiumSecretStore> secrets;         // protects `Pwd`
    config::LyricLook look;                                       // the lyric colours the dialog sets
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MiniLyricsWindow> lyrics;
    std::unique_ptr<config::Presence> presence;
    std::unique_ptr<config::Login> login;
    std::unique_ptr<config::ProxySettings> proxy;
    std::unique_ptr<config::ConnectionTest> test;
    std::unique_ptr<LoginDialog> dialog;
};

}  // namespace tb::gui::test
