#include "rig.h"

#include <QFile>

namespace tb::gui::test {

QString Prompts::pickFolder(const QString& prompt, const QString& start) {
    pickerPrompt = prompt;
    pickerStart = start;
    return folder;
}

Rig::Rig() {
    QFile id(keys.filePath(QStringLiteral("machine-id")));
    if (id.open(QIODevice::WriteOnly))
        id.write("0123456789abcdef0123456789abcdef\n");
    id.close();
    secrets = std::make_unique<platform::SodiumSecretStore>(
        keys.filePath(QStringLiteral("key")).toStdString(),
        keys.filePath(QStringLiteral("machine-id")).toStdString());
}

Rig::~Rig() {
    workers.shutdown();
    dialog.reset();
    test.reset();
    login.reset();
    presence.reset();
    proxy.reset();
    lyrics.reset();
    window.reset();
}

bool Rig::configure(const std::vector<Setting>& settings) {
    if (!fixtures::pointConfigAt(dir.path(), service))
        return false;
    const std::filesystem::path path = dir.file(QStringLiteral("Config.xml")).toStdString();
    auto doc = base::XmlDocument::load(path);
    if (!doc)
        return false;
    for (const Setting& s : settings)
        doc->setAttribute(s.child, s.name, s.value);
    return doc->save(path);
}

bool Rig::build(ports::HotKey* hotKey, int lowestPlayerMajor) {
    MainWindowPorts ports;
    ports.player = &player;
    ports.prompts = &prompts;
    ports.http.login = &loginHttp;
    ports.http.onlineInfo = &onlineHttp;
    ports.http.catalogue = &catalogueHttp;
    ports.http.reports = &reportHttp;
    ports.http.lyrics = &lyricHttp;
    ports.workers = &workers;
    window = std::make_unique<MainWindow>(dir.path(), ports);
    if (!window->created())
        return false;
    lyrics = std::make_unique<MiniLyricsWindow>(MiniLyricsParts{});
    shell::MainState& state = window->state();
    presence = std::make_unique<config::Presence>([] { return std::make_unique<platform::CurlHttpClient>(); },
                                                  workers, state);
    presence->setServiceBase(state.serviceBase);
    login = std::make_unique<config::Login>(loginHttp, workers, window->notices(), window->config(), *secrets,
                                            state, *presence);
    login->setServiceBase(state.serviceBase);
    proxy = std::make_unique<config::ProxySettings>(ports.http.all(), &player);
    test = std::make_unique<config::ConnectionTest>(loginHttp, workers, window->notices());
    test->setServiceBase(state.serviceBase);

    LoginDialogParts parts;
    parts.main = window.get();
    parts.miniLyrics = lyrics.get();
    parts.player = &player;
    parts.prompts = &prompts;
    parts.secrets = secrets.get();
    parts.hotKey = hotKey;
    parts.login = login.get();
    parts.proxy = proxy.get();
    parts.connectionTest = test.get();
    parts.look = &look;
    parts.lowestPlayerMajor = lowestPlayerMajor;
    dialog = std::make_unique<LoginDialog>(dir.path(), parts, window.get());
    window->setLoginDialog(dialog.get());
    return true;
}

}  // namespace tb::gui::test
