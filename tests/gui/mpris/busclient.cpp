/*
 * Carries out the test's D-Bus calls to the player on a connection of its own. get, set, call and
 * nameOnBus each build a method call, hand it to send, and read only the reply's type or its first
 * argument. send issues the call asynchronously and runs the event loop until it finishes. The
 * constructor subscribes to PropertiesChanged and Seeked, and the two slots append to the public
 * changes and seeks vectors that tests read after waiting. plain turns the wrapped variants and
 * a{sv} arguments the bus delivers into ordinary QVariant values, so tests can compare them
 * directly.
 */
#include "busclient.h"

#include "fixtures/waitfor.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace tb::test {

namespace {

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.tonebrook");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

// Unwraps recursively. A QDBusVariant yields its inner value, which may itself be wrapped. A
// QDBusArgument is read as an a{sv} map and each value is unwrapped in turn, so a map nested
// inside a property comes out as a plain QVariantMap.
QVariant plain(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusVariant>())
        return plain(value.value<QDBusVariant>().variant());
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) {
        QVariantMap map = qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    return value;
}

BusClient::BusClient(const QString& address, const QString& name)
    : bus_(QDBusConnection::connectToBus(address, name)) {
    // An empty service name matches the signal from any sender, so the program's unique bus name
    // need not be known.
    bus_.connect(QString(), kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    bus_.connect(QString(), kPath, kPlayer, QStringLiteral("Seeked"), this, SLOT(seeked(qlonglong)));
}

BusClient::~BusClient() {
    // Drops the named connection; connectToBus with the same name would otherwise hand back this
    // one to a later client.
    QDBusConnection::disconnectFromBus(bus_.name());
}

QDBusMessage BusClient::send(const QDBusMessage& message) {
    QDBusPendingCall pending = bus_.asyncCall(message, 15000);
    // The wait outlasts the call's 15 s timeout, so the pending call normally finishes, as a reply
    // or as an error, before waitFor gives up.
    fixtures::waitFor([&] { return pending.isFinished(); }, 20000);
    return pending.reply();
}

QVariant BusClient::get(const QString& name, const QString& interface) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    // Get takes the interface name and then the property; an empty interface means the player's
    // own.
    message << (interface.isEmpty() ? kPlayer : interface) << name;
    const QDBusMessage reply = send(message);
    // An error reply or an argument-less reply gives an invalid QVariant, which tests then read as
    // false, 0 or an empty string.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return plain(reply.arguments().first());
}

QVariantMap BusClient::metadata() {
    return get(QStringLiteral("Metadata")).toMap();
}

bool BusClient::set(const QString& name, const QVariant& value, const QString& interface) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Set"));
    message << (interface.isEmpty() ? kPlayer : interface) << name
            << QVariant::fromValue(QDBusVariant(value));
    // Reports only whether the bus delivered a reply: a value the player ignores or clamps still
    // gives true.
    return send(message).type() == QDBusMessage::ReplyMessage;
}

bool BusClient::call(const QString& method, const QVariantList& args, const QString& interface) {
    QDBusMessage message =
        QDBusMessage::createMethodCall(kService, kPath, interface.isEmpty() ? kPlayer : interface, method);
    message.setArguments(args);
    return send(message).type() == QDBusMessage::ReplyMessage;
}

bool BusClient::nameOnBus() {
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    message << kService;
    const QDBusMessage reply = send(message);
    // NameHasOwner is answered by the bus daemon itself, so this works after the player is gone;
    // an error reply counts as not on the bus.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

void BusClient::propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
    // Changes of other interfaces on the same path are dropped, so changes holds only the
    // player's.
    if (interface != kPlayer)
        return;
    QVariantMap out;
    for (auto it = changed.cbegin(); it != changed.cend(); ++it)
        out.insert(it.key(), plain(it.value()));
    changes.push_back(out);
}

void BusClient::seeked(qlonglong position) {
    seeks.push_back(position);
}

}  // namespace tb::test
