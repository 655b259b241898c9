#include "support/testprogram.h"

#include "core/ports/desktop.h"
#include "core/ports/hotkey.h"
#include "core/ports/httpclient.h"
#include "core/ports/prompts.h"
#include "core/ports/secretstore.h"
#include "core/ports/sounds.h"
#include "core/ports/volume.h"
#include "platform/curlhttpclient.h"
#include "platform/mpvplayer.h"
#include "platform/mpvsounds.h"
#include "platform/sodiumsecretstore.h"
#include "platform/taglibtagreader.h"
#include "support/recordinghotkey.h"

#include <QFile>

namespace tb::test {

TestProgram::TestProgram(std::unique_ptr<ports::HotKey> key, int lowestMajor)
    : lowestPlayerMajor(lowestMajor) {
    // The secret store is handed this file's path below, so the file is written first, with a
    // fixed id and a line end.
    QFile id(keys.filePath(QStringLiteral("machine-id")));
    // A failed open is not treated as an error; the file is simply left unwritten.
    if (id.open(QIODevice::WriteOnly))
        id.write("0123456789abcdef0123456789abcdef\n");
    id.close();

    // The real mpv player over the "null" audio output, so nothing is heard.
    auto mpv = std::make_unique<platform::MpvPlayer>(nullptr, QStringLiteral("null"));
    // Each pointer is taken before the move into `ports`; the object it points at lives on inside
    // the program once make() has run.
    player = mpv.get();
    ports.player = std::move(mpv);
    auto answers = std::make_unique<RecordingPrompts>();
    prompts = answers.get();
    ports.prompts = std::move(answers);
    auto browser = std::make_unique<QuietDesktop>();
    desktop = browser.get();
    ports.desktop = std::move(browser);
    auto store = std::make_unique<platform::SodiumSecretStore>(
        keys.filePath(QStringLiteral("key")).toStdString(),
        keys.filePath(QStringLiteral("machine-id")).toStdString());
    secrets = store.get();
    ports.secrets = std::move(store);
    // The notice sounds get a callback that does nothing.
    ports.sounds = std::make_unique<platform::MpvSounds>([] {}, QStringLiteral("null"));
    // Each HTTP use gets a client of its own, and makeClient hands out a fresh one on every call.
    ports.catalogueHttp = std::make_unique<platform::CurlHttpClient>();
    ports.reportHttp = std::make_unique<platform::CurlHttpClient>();
    ports.loginHttp = std::make_unique<platform::CurlHttpClient>();
    ports.lyricHttp = std::make_unique<platform::CurlHttpClient>();
    ports.onlineInfoHttp = std::make_unique<platform::CurlHttpClient>();
    ports.downloadHttp = std::make_unique<platform::CurlHttpClient>();
    ports.tallyHttp = std::make_unique<platform::CurlHttpClient>();
    ports.updateHttp = std::make_unique<platform::CurlHttpClient>();
    ports.makeClient = [] { return std::make_unique<platform::CurlHttpClient>(); };
    ports.tags = std::make_unique<platform::TagLibTagReader>();
    // Without a given hot key a recording one stands in, so `hotKey` is set either way.
    if (!key)
        key = std::make_unique<RecordingHotKey>();
    hotKey = key.get();
    ports.hotKey = std::move(key);
}

gui::Program& TestProgram::make() {
    // Only the first call builds the program; later calls return the same one, since `ports` has
    // already been moved out.
    if (!program) {
        // Copied only now, so a change to `lowestPlayerMajor` made after construction still
        // reaches the program.
        ports.lowestPlayerMajor = lowestPlayerMajor;
        program = std::make_unique<gui::Program>(dir.path(), std::move(ports));
    }
    return *program;
}

TestProgram::~TestProgram() {
    // Ends the program first, while the temporary folders it works in still exist.
    program.reset();
}

}  // namespace tb::test
