/*
 * Makes the root and player adaptors as children of this object, then exports them at the MPRIS
 * path and takes the well-known name. A failed name undoes the object's registration, and the
 * destructor releases both only when both were taken.
 */
#include "app/mpris/mprisservice.h"

#include "app/mpris/mprisplayer.h"
#include "app/mpris/mprisroot.h"

#include <QDBusConnectionInterface>

#include <cstdio>

namespace tb::gui {

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");

void sayOnce(const char* why) {
    std::fprintf(stderr, "Tonebrook: %s; media keys and MPRIS are off\n", why);
}

}  // namespace

const QString MprisService::kServiceName = QStringLiteral("org.mpris.MediaPlayer2.tonebrook");

MprisService::MprisService(const QDBusConnection& bus, const MprisParts& parts, QObject* parent)
    : QObject(parent),
      bus_(bus) {
    // Made before the bus check, so `player_` is never null and refresh() works even with no bus.
    root_ = new MprisRoot(this, parts.raise, parts.quit);
    player_ = new MprisPlayer(this, bus_, parts);
    if (!bus_.isConnected()) {
        sayOnce("no D-Bus session bus");
        return;
    }
    if (!bus_.registerObject(kPath, this, QDBusConnection::ExportAdaptors)) {
        sayOnce("the MPRIS object path is taken on the session bus");
        return;
    }
    if (!bus_.registerService(kServiceName)) {
        // Nothing stays half-registered once the name is refused.
        bus_.unregisterObject(kPath);
        sayOnce("the MPRIS name is taken on the session bus");
        return;
    }
    registered_ = true;
}

MprisService::~MprisService() {
    // Unset after any failed step, so a path or name the constructor never took is left alone.
    if (!registered_)
        return;
    bus_.unregisterService(kServiceName);
    bus_.unregisterObject(kPath);
}

void MprisService::refresh() {
    player_->refresh();
}

}  // namespace tb::gui
