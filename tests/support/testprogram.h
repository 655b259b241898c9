#pragma once
// A program over a temporary program folder, built from the real adapters (the player and
// the notice sounds with null audio, libcurl clients, the secret store with a key of its
// own), except the ports a test cannot drive for real: the user's answers, the desktop and
// the hot key's grab.

#include "app/shell/program.h"
#include "core/ports/hotkey.h"
#include "platform/mpvplayer.h"
#include "support/appdir.h"
#include "support/quietdesktop.h"
#include "support/recordingprompts.h"

#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace tb::platform {
class SodiumSecretStore;
}

namespace tb::test {

class TestProgram {
public:
    // `hotKey` is the boss key's port; without one a recording hot key stands in.
    explicit TestProgram(std::unique_ptr<ports::HotKey> hotKey = nullptr, int lowestPlayerMajor = 2);
    ~TestProgram();

    // Makes the program from the ports, once; nothing of it is created yet.
    gui::Program& make();
    // make(), then the program's create(): reads Config.xml, makes the core and the
    // windows, shows nothing.
    bool create() { return make().create(); }
    gui::MainWindow& window() const { return *program->mainWindow(); }

    AppDir dir;                                      // the program folder, from dist/
    QTemporaryDir keys;                              // the secret store's key and machine id
    RecordingPrompts* prompts = nullptr;             // the user's answers
    QuietDesktop* desktop = nullptr;                 // the browser and file manager
    QPointer<platform::MpvPlayer> player;            // the real player, no sound; null once the program ended
    platform::SodiumSecretStore* secrets = nullptr;  // protects `Pwd`
    ports::HotKey* hotKey = nullptr;                 // the boss key's port
    int lowestPlayerMajor = 2;                       // handed to the program at create()
    gui::ProgramPorts ports;                         // until create() hands them to the program
    std::unique_ptr<gui::Program> program;           // owns all of the above but the folders, once created
};

}  // namespace tb::test
