#include "platform/qtdesktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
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

bool QtDesktop::revealFile(const QString& path) {
    const QFileInfo file(path);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)}
             << QString();
        // A bus without a file manager answers at once; a stuck one is not waited on for long.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    // No file manager answered: the folder is opened instead, as an argument, never through a shell.
    const QString folder = file.absolutePath();
    if (QProcess::startDetached(QStringLiteral("xdg-open"), {folder}))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool QtDesktop::startProgram(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

}  // namespace tb::platform
