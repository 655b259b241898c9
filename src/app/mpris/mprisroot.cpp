#include "app/mpris/mprisroot.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tb::gui {

MprisRoot::MprisRoot(QObject* owner, std::function<void()> raise, std::function<void()> quit)
    : QDBusAbstractAdaptor(owner),
      raise_(std::move(raise)),
      quit_(std::move(quit)) {}

QString MprisRoot::identity() const {
    return QStringLiteral("Lyrafon");
}

QString MprisRoot::desktopEntry() const {
    return QStringLiteral("tonebrook");
}

void MprisRoot::Raise() {
    // Queued, so the caller has its answer before the window work starts; on the
    // application, since the end of the program takes this object with it.
    if (raise_)
        QMetaObject::invokeMethod(QCoreApplication::instance(), raise_, Qt::QueuedConnection);
}

void MprisRoot::Quit() {
    if (quit_)
        QMetaObject::invokeMethod(QCoreApplication::instance(), quit_, Qt::QueuedConnection);
}

}  // namespace tb::gui
