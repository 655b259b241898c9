// update, the Lyrafon updater: fetches the published version and, on the user's request,
// the installer, which it starts only once its publisher's signature checks out.

#include "core/shell/workers.h"
#include "core/update/updater.h"
#include "platform/curlhttpclient.h"
#include "platform/qtdesktop.h"
#include "updater/updatewindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include <sys/stat.h>

int main(int argc, char* argv[]) {
    // Whatever the installer writes into the program folder (Config.xml holds the account
    // and the protected password) is the user's alone from its first byte.
    ::umask(077);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("在线升级"));
    const QString appDir = QCoreApplication::applicationDirPath() + u'/';

    tb::platform::CurlHttpClient::Options options;
    options.accept = "*/*";
    options.noCache = true;
    tb::platform::CurlHttpClient http(options);
    tb::platform::QtDesktop desktop;
    // After the client and the desktop, so ending the program stops the transfers first.
    tb::shell::Workers workers;
    tb::update::Updater updater(http, workers, desktop, appDir);
    tb::updater::UpdateWindow window(updater);
    updater.load();
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window.size(),
                                           QGuiApplication::primaryScreen()->availableGeometry()));
    window.show();
    return app.exec();
}
