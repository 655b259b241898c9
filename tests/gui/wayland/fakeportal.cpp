/*
 * Stands in for the GlobalShortcuts portal on a named session-bus connection of its own, handling
 * raw D-Bus messages as a virtual object registered under the portal's path. The constructor
 * claims the path and the service name, and handleMessage answers the version property,
 * Session.Close, CreateSession and BindShortcuts. Each call gets its request path as the reply,
 * and the Response signal follows on a later event-loop turn. sessions and triggers record what
 * clients did, refuse turns down the next binding, and press() emits Activated for a session.
 */
#include "fakeportal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QTimer>

namespace tb::test {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The id and properties of each shortcut of a(sa{sv}).
QList<std::pair<QString, QVariantMap>> shortcutsOf(const QVariant& value) {
    QList<std::pair<QString, QVariantMap>> out;
    // The value must hold a QDBusArgument, as a demarshalled a(sa{sv}) argument does. Each
    // structure yields the shortcut id and its property map.
    const QDBusArgument argument = value.value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        std::pair<QString, QVariantMap> one;
        argument.beginStructure();
        argument >> one.first >> one.second;
        argument.endStructure();
        out << one;
    }
    argument.endArray();
    return out;
}

}  // namespace

FakePortal::FakePortal()
    : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"))) {
    // SubPath registration sends calls for every path under kPath to this object, including the
    // session paths that Close arrives on. registered_ is true only if both the object and the
    // service name were taken.
    registered_ =
        bus_.registerVirtualObject(kPath, this, QDBusConnection::SubPath) && bus_.registerService(kService);
}

FakePortal::~FakePortal() {
    bus_.unregisterService(kService);
    bus_.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
}

QString FakePortal::introspect(const QString&) const {
    return {};
}

void FakePortal::press(const QString& session, const QString& shortcut) {
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
    // Activated arguments, in order: session handle, shortcut id, a zero timestamp and empty
    // options.
    signal.setArguments(
        {QVariant::fromValue(QDBusObjectPath(session)), shortcut, qulonglong(0), QVariantMap()});
    bus_.send(signal);
}

void FakePortal::respond(const QDBusMessage& message, const QString& token, uint response,
                         const QVariantMap& results) {
    // The request path uses the caller's unique name without its leading ':' and with '.' turned
    // into '_', then the token. Sender ":1.42" with token "abc" gives kPath + "/request/1_42/abc".
    QString sender = message.service().mid(1);
    sender.replace(u'.', u'_');
    const QString path = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    bus_.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    // The answer comes after the call's reply, as the portal's does.
    QTimer::singleShot(0, [this, path, response, results] {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal.setArguments({response, results});
        bus_.send(signal);
    });
}

bool FakePortal::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    const QString member = message.member();
    const QList<QVariant> args = message.arguments();
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        member == QLatin1String("Get")) {
        if (message.path() == kPath && args.value(0).toString() == kInterface &&
            args.value(1).toString() == QLatin1String("version"))
            bus_.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
        else
            bus_.send(
                message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"), {}));
        return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
        member == QLatin1String("Close")) {
        // Closing drops the session from the open list by its object path.
        sessions.removeAll(message.path());
        bus_.send(message.createReply());
        return true;
    }
    // Returning false leaves anything that is not a GlobalShortcuts call on kPath to Qt's default
    // handling.
    if (message.interface() != kInterface || message.path() != kPath)
        return false;
    // The options a{sv} come last; handle_token names the request path that the Response is sent
    // on.
    const QVariantMap options = args.isEmpty() ? QVariantMap() : qdbus_cast<QVariantMap>(args.last());
    const QString token = options.value(QStringLiteral("handle_token")).toString();
    if (member == QLatin1String("CreateSession")) {
        // serial_ keeps session paths distinct even when clients reuse a token: the first session
        // is kPath + "/session/s1/" + session_handle_token.
        const QString session = kPath + QStringLiteral("/session/s") + QString::number(++serial_) + u'/' +
                                options.value(QStringLiteral("session_handle_token")).toString();
        sessions << session;
        respond(message, token, 0, {{QStringLiteral("session_handle"), session}});
        return true;
    }
    // BindShortcuts arrives as session, shortcuts, parent window and options, and each shortcut
    // adds "id=preferred_trigger" to triggers.
    if (member == QLatin1String("BindShortcuts") && args.size() == 4) {
        for (const auto& [id, properties] : shortcutsOf(args.at(1)))
            triggers << id + u'=' + properties.value(QStringLiteral("preferred_trigger")).toString();
        const bool no = refuse;
        // Cleared here so a refusal applies to one binding only.
        refuse = false;
        respond(message, token, no ? 1 : 0, {});
        return true;
    }
    // Unknown members get an UnknownMethod error and still count as handled.
    bus_.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
    return true;
}

}  // namespace tb::test
