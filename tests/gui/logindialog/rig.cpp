/*
 * Builds the program that the login dialog tests drive. configure writes the given settings into
 * Config.xml, and build then creates the program and keeps pointers to its parts for the tests. A
 * relay hot key goes into the program when the Rig is constructed, and build points it at the hot
 * key the test supplies, so configure and then build must run before a test touches the dialog.
 */
#include "rig.h"

namespace tb::gui::test {
namespace {

// The raw relay pointer is taken before ownership moves into the program, so the Rig can still
// point it at a hot key later.
std::unique_ptr<tb::test::TestProgram> makeRun(HotKeyRelay*& relay, int lowestPlayerMajor) {
    auto key = std::make_unique<HotKeyRelay>();
    relay = key.get();
    return std::make_unique<tb::test::TestProgram>(std::move(key), lowestPlayerMajor);
}

}  // namespace

Rig::Rig()
    : run(makeRun(relay, 2)),
      dir(run->dir),
      prompts(run->prompts),
      player(run->player),
      secrets(run->secrets) {}

Rig::~Rig() {
    // Workers are shut down before the program is destroyed, so none of them is still running
    // against its parts.
    if (run && run->program)
        run->program->workers().shutdown();
    run.reset();
}

bool Rig::configure(const std::vector<Setting>& settings) {
    // Each step reports failure as false and stops, which make() turns into a failed ASSERT.
    if (!fixtures::pointConfigAt(dir.path(), service))
        return false;
    const std::filesystem::path path = dir.file(QStringLiteral("Config.xml")).toStdString();
    auto doc = base::XmlDocument::load(path);
    if (!doc)
        return false;
    // Each setting becomes an attribute on its key's child element, and a later entry for the same
    // key overwrites an earlier one.
    for (const Setting& s : settings) {
        const config::KeyInfo& key = config::keyInfo(s.key);
        doc->setAttribute(key.child, key.name.latin1(), s.value);
    }
    return doc->save(path);
}

bool Rig::build(ports::HotKey* hotKey, int lowestPlayerMajor) {
    // pressed and refused from the test's hot key are re-emitted by the relay; with a null hotKey
    // the relay stays unconnected.
    relay->target = hotKey;
    if (hotKey) {
        QObject::connect(hotKey, &ports::HotKey::pressed, relay, &ports::HotKey::pressed);
        QObject::connect(hotKey, &ports::HotKey::refused, relay, &ports::HotKey::refused);
    }
    // Set before create, so the program built there uses this lowest player version in its login
    // check.
    run->lowestPlayerMajor = lowestPlayerMajor;
    if (!run->create())
        return false;
    program = run->program.get();
    window = program->mainWindow();
    lyrics = program->miniLyrics();
    login = &program->account();
    proxy = &program->proxy();
    test = &program->connectionTest();
    look = &program->lyricLook();
    workers = &program->workers();
    dialog = program->loginDialog();
    return true;
}

}  // namespace tb::gui::test
