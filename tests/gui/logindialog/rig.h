#pragma once
// The login dialog in the whole program, with the real player (null audio), real HTTP
// clients talking to the demo service in this process, the real secret store and the
// real login, presence and connection test. Only the hot key is handed in, since a key
// grab needs an X display.

#include "app/config/logindialog.h"
#include "app/lyrics/minilyricswindow.h"
#include "app/shell/mainwindow.h"
#include "app/shell/program.h"
#include "base/xmldocument.h"
#include "core/config/configkeys.h"
#include "core/config/connectiontest.h"
#include "core/config/login.h"
#include "core/config/presence.h"
#include "core/config/proxy.h"
#include "core/config/skins.h"
#include "core/ports/hotkey.h"
#include "core/shell/workers.h"
#include "fixtures/demoservice.h"
#include "platform/mpvplayer.h"
#include "platform/sodiumsecretstore.h"
#include "support/testprogram.h"

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace tb::gui::test {

using Prompts = tb::test::RecordingPrompts;

// One setting of Config.xml and its value (UTF-8).
struct Setting {
    config::Key key;
    std::string value;
};

// Hands the program's hot key calls on to the test's hot key, and its presses back.
class HotKeyRelay : public ports::HotKey {
public:
    bool registerKey(QKeyCombination key) override { return target ? target->registerKey(key) : false; }
    bool available() const override { return target && target->available(); }
    void release() override {
        if (target)
            target->release();
    }
    QPointer<ports::HotKey> target;  // the test's hot key, once built
};

class Rig {
public:
    Rig();
    ~Rig();

    // Points Config.xml at the demo service and writes `settings` into it.
    bool configure(const std::vector<Setting>& settings);
    // Creates the program: main window, core, mini lyrics window and the dialog, in the
    // program's order. `hotKey` must outlive the rig.
    bool build(ports::HotKey* hotKey, int lowestPlayerMajor = 2);

    HotKeyRelay* relay = nullptr;                    // the program's hot key; set while the program is made
    fixtures::DemoService service;                   // the service in this process
    std::unique_ptr<tb::test::TestProgram> run;      // the program and its folders
    tb::test::AppDir& dir;                           // the program folder
    Prompts* prompts = nullptr;                      // the user's answers
    QPointer<platform::MpvPlayer> player;            // the real player, no sound
    platform::SodiumSecretStore* secrets = nullptr;  // protects `Pwd`
    // The program's parts, once built.
    Program* program = nullptr;
    MainWindow* window = nullptr;
    MiniLyricsWindow* lyrics = nullptr;
    config::Login* login = nullptr;
    config::ProxySettings* proxy = nullptr;
    config::ConnectionTest* test = nullptr;
    config::LyricLook* look = nullptr;  // the lyric colours the dialog sets
    shell::Workers* workers = nullptr;
    LoginDialog* dialog = nullptr;
};

}  // namespace tb::gui::test
