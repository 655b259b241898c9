// Tonebrook, the Lyrafon desktop client. This is the one place that wires the real
// adapters into the core and the windows.

#include "app/shell/messageboxprompts.h"
#include "app/shell/program.h"
#include "app/shell/qttranslations.h"
#include "base/xmldocument.h"
#include "core/config/configkeys.h"
#include "core/ports/sounds.h"
#include "core/shell/leftovers.h"
#include "core/shell/programfolders.h"
#include "platform/alsavolume.h"
#include "platform/curlhttpclient.h"
#include "platform/largeblocks.h"
#include "platform/mpvplayer.h"
#include "platform/mpvprobe.h"
#include "platform/mpvsounds.h"
#include "platform/portalhotkey.h"
#include "platform/qtdesktop.h"
#include "platform/singleinstance.h"
#include "platform/sodiumsecretstore.h"
#include "platform/x11hotkey.h"
// Keeping songs.
#include "platform/taglibtagreader.h"

#include <QApplication>
#include <QDBusConnection>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The public site from Config.xml, read on its own: the player check runs before any window.
QString siteBase(const QString& appDir) {
    const auto doc = tb::base::XmlDocument::load((appDir + QStringLiteral("Config.xml")).toStdString());
    if (!doc)
        return {};
    const tb::config::KeyInfo& key = tb::config::keyInfo(tb::config::Key::SiteBase);
    QString site = QString::fromStdString(doc->attribute(key.child, key.name.latin1()).value_or(""));
    if (!site.isEmpty() && !site.endsWith(u'/'))
        site += u'/';
    return site;
}

}  // namespace

int main(int argc, char* argv[]) {
    tb::platform::mapLargeBlocksAlone();
    // Qt's shared-memory path makes a round trip to the X server before every paint. This
    // window's repaints are small and many (the marquee every 30 ms, the lyrics every
    // 100 ms): sending their pixels costs far less than that wait, so it is off unless the
    // environment already says.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lyrafon"));
    // Qt's own dialogs and buttons speak the program's language.
    tb::gui::installQtTranslations(app);
    // Panels and the media player interface find the menu entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tonebrook"));
    // The program ends only through EndProgram, never because a window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // A portable copy writes beside itself, an installed one into the user's data folder.
    const tb::shell::ProgramFolders folders = tb::shell::decideFolders(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), tb::shell::canWriteIn);
    const QString appDir = folders.data;

    tb::platform::SingleInstance instance(tb::platform::SingleInstance::defaultName());
    if (instance.handOver())
        return 0;

    instance.listen();
    // A failure leaves no Config.xml, and the program says so as it would for a lost one.
    tb::shell::prepareDataFolder(folders);
    tb::shell::removeLeftoverFiles(appDir.toStdString());

    tb::gui::ProgramPorts ports;
    auto player = std::make_unique<tb::platform::MpvPlayer>();
    tb::platform::MpvPlayer& mpvPlayer = *player;
    ports.player = std::move(player);
    ports.prompts = std::make_unique<tb::gui::MessageBoxPrompts>();
    ports.desktop = std::make_unique<tb::platform::QtDesktop>();
    ports.sounds = std::make_unique<tb::platform::MpvSounds>([] { QApplication::beep(); });
    ports.catalogueHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.reportHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.loginHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.lyricHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.onlineInfoHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.downloadHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.tallyHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.updateHttp = std::make_unique<tb::platform::CurlHttpClient>();
    ports.makeClient = [prototype = ports.onlineInfoHttp.get()] {
        auto client = std::make_unique<tb::platform::CurlHttpClient>();
        client->setProxy(prototype->proxy());
        return client;
    };
    // X11 lets the program grab the boss key itself; elsewhere (Wayland) the desktop's
    // shortcut portal binds it, where the desktop has one.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        ports.hotKey = std::make_unique<tb::platform::X11HotKey>();
    else
        ports.hotKey = std::make_unique<tb::platform::PortalHotKey>(QDBusConnection::sessionBus());
    ports.volume = std::make_unique<tb::platform::AlsaVolume>();
    ports.secrets = std::make_unique<tb::platform::SodiumSecretStore>(
        tb::platform::SodiumSecretStore::defaultKeyFile(), "/etc/machine-id");
    // Keeping songs.
    ports.tags = std::make_unique<tb::platform::TagLibTagReader>();
    // An installed copy has no updater beside it: its package brings new versions. A copy
    // in a folder it may not write cannot be updated in place either: it only says so.
    const QString programDir = QCoreApplication::applicationDirPath();
    ports.selfUpdating = tb::shell::updatesItself(programDir, tb::shell::canWriteIn);
    ports.announcesUpdates =
        !ports.selfUpdating && tb::shell::updatesItself(programDir, [](const QString&) { return true; });
    ports.programDir = folders.shipped;

    tb::gui::Program program(appDir, std::move(ports));
    QObject::connect(&instance, &tb::platform::SingleInstance::activationRequested, &program,
                     &tb::gui::Program::activate);
    if (!program.create())
        return 0;
    tb::gui::MessageBoxPrompts checkPrompts;
    // Found, not loaded: libmpv is loaded at the first play.
    const unsigned long playerVersion = tb::platform::MpvProbe::installedVersion();
    if (playerVersion == 0) {
        const auto answer = checkPrompts.message(
            QStringLiteral("检测到您电脑上的 Media Player 版本太低，无法正常享受在线听歌服务！\n\r"
                           "点确定我们将帮你引导到最新版本 Media Player  下载页面 ：）"),
            QStringLiteral("Media Player 版本检查"), tb::ports::Prompts::Icon::Question,
            tb::ports::Prompts::Buttons::OkCancel);
        // Before the first start the data folder has no Config.xml yet: the shipped one says.
        QString site = siteBase(appDir);
        if (site.isEmpty())
            site = siteBase(folders.shipped);
        if (answer == tb::ports::Prompts::Answer::Ok && !site.isEmpty())
            tb::platform::QtDesktop().openAddress(site + QStringLiteral("download.php"));
        return 0;
    }
    mpvPlayer.setKnownVersion(playerVersion);
    if (!program.showFirstWindow())
        return 0;
    // Media keys and panel widgets reach the player here. Connecting to the session bus
    // and registering there need not hold up the first window.
    QTimer::singleShot(0, &program,
                       [&program] { program.registerMediaPlayer(QDBusConnection::sessionBus()); });
    return app.exec();
}
