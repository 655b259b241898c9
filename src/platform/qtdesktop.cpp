#include "platform/qtdesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace tb::platform {

bool QtDesktop::openAddress(const QString& url) {
    // Web pages and local folders; no other scheme's handler is started from here.
    const QUrl address(url);
    const QString scheme = address.scheme();
    if (!address.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https") &&
                               scheme != QStringLiteral("file")))
        return false;
    // The desktop's default handler through xdg-open, the address as one argument, never
    // through a shell; without xdg-open, whatever the platform offers.
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {address.toString(QUrl::FullyEncoded)}))
        return true;
    return QDesktopServices::openUrl(address);
}

namespace {

// Opens `folder` as an argument, never through a shell.
bool openFolder(const QString& folder) {
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace

bool QtDesktop::revealFile(const QString& path) {
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return openFolder(folder);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
         << QString();
    // The answer is awaited in the event loop, so a stuck file manager never freezes the
    // window; without an answer in time the folder is opened instead.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 3000));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher* answered) {
                         if (answered->isError())
                             openFolder(folder);
                         answered->deleteLater();
                     });
    return true;
}

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace tb::platform
