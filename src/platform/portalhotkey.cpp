/*
 * Binds one global shortcut through the desktop portal over D-Bus and emits pressed() when the
 * portal reports it. The constructor asks the portal for its interface version; the answer arrives
 * in portalFound(), which marks the portal present or absent and binds a key that registerKey()
 * stored meanwhile. Binding is a chain of two portal requests, CreateSession and then
 * BindShortcuts, each answered by a Response signal on a request object path. requestPath_ and
 * step_ tie each answer to the request now under way, and closeSession() clears them, so later
 * answers to older requests are treated as stale. Any failure on the way gives up the key and
 * emits refused().
 */
#include "platform/portalhotkey.h"

#include "platform/keysyms.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

// One shortcut as the portal takes it: its id and its description and preferred trigger.
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace

// The metatype declaration is needed before qDBusRegisterMetaType() can register the struct and
// its list.
Q_DECLARE_METATYPE(PortalShortcut)

namespace {

// Marshals a shortcut as a D-Bus structure of a string and a string-to-variant map, so a list of
// them goes out as a(sa{sv}).
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");
// The one shortcut this program binds.
const QString kShortcutId = QStringLiteral("boss-key");

}  // namespace

namespace tb::platform {

PortalHotKey::PortalHotKey(const QDBusConnection& bus, QObject* parent)
    : ports::HotKey(parent),
      bus_(bus) {
    // Registration must come before any call carries a PortalShortcut list, since BindShortcuts is
    // built from one later.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    // Without a bus the portal is absent for good, and registerKey() refuses every key.
    if (!bus_.isConnected()) {
        state_ = State::Absent;
        return;
    }
    // Only the portal's own name may announce presses: the bus checks the sender.
    bus_.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(shortcutActivated(QDBusMessage)));
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    ask.setArguments({kInterface, QStringLiteral("version")});
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *answer;
        // An error, such as no portal on the bus, or a version below 1 counts as absent.
        portalFound(!reply.isError() && reply.value().variant().toUInt() >= 1);
    });
}

PortalHotKey::~PortalHotKey() {
    closeSession();
}

// Modifiers come first in a fixed order, then the keysym name: Ctrl+Alt with a key whose keysym
// name is N gives "CTRL+ALT+N".
QString PortalHotKey::triggerOf(QKeyCombination key) {
    const QByteArray name = keysymName(key.key());
    // A key with no keysym name gives an empty trigger, and the shortcut is then bound without a
    // preferred trigger.
    if (name.isEmpty())
        return {};
    QStringList parts;
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & Qt::ControlModifier)
        parts << QStringLiteral("CTRL");
    if (modifiers & Qt::AltModifier)
        parts << QStringLiteral("ALT");
    if (modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("SHIFT");
    if (modifiers & Qt::MetaModifier)
        parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(u'+');
}

bool PortalHotKey::registerKey(QKeyCombination key) {
    // Any earlier session is closed even when the new key is then refused.
    release();
    if (state_ == State::Absent || key.toCombined() == 0 || key.key() == Qt::Key_unknown)
        return false;
    wanted_ = key;
    // While the version answer is still awaited, the key waits for portalFound(). true means the
    // key is accepted, not bound; a later failure comes as refused().
    if (state_ == State::Present)
        bindWanted();
    return true;
}

void PortalHotKey::release() {
    closeSession();
    wanted_ = QKeyCombination::fromCombined(0);
    bound_ = false;
}

void PortalHotKey::portalFound(bool present) {
    state_ = present ? State::Present : State::Absent;
    if (wanted_.toCombined() == 0)
        return;
    if (present)
        bindWanted();
    else
        fail();
}

void PortalHotKey::bindWanted() {
    // The session token carries the same number that request() is about to give this call, since
    // request() increments serial_ before using it.
    request(QStringLiteral("CreateSession"), {},
            {{QStringLiteral("session_handle_token"), QStringLiteral("tonebrook%1").arg(serial_ + 1)}},
            Step::CreatingSession);
}

bool PortalHotKey::request(const QString& method, QList<QVariant> arguments, QVariantMap options, Step step) {
    const QString token = QStringLiteral("tonebrook%1").arg(++serial_);
    options.insert(QStringLiteral("handle_token"), token);
    // The portal names the request after our unique name and the token, so the answer
    // can be listened for before the call goes out.
    QString sender = bus_.baseService().mid(1);
    sender.replace(u'.', u'_');
    requestPath_ = kPath + QStringLiteral("/request/") + sender + u'/' + token;
    step_ = step;
    // Subscribing before the call goes out keeps a fast Response from being missed.
    bus_.connect(kService, requestPath_, kRequest, QStringLiteral("Response"), this,
                 SLOT(requestEnded(uint, QVariantMap, QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    const QString path = requestPath_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, path](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *answer;
        // Once release() or another request has changed requestPath_, this reply belongs to
        // nothing now.
        if (path != requestPath_)
            return;
        if (reply.isError()) {
            fail();
            return;
        }
        // An older portal may pick its own request path.
        const QString given = reply.value().path();
        if (given != path) {
            bus_.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                            SLOT(requestEnded(uint, QVariantMap, QDBusMessage)));
            requestPath_ = given;
            bus_.connect(kService, given, kRequest, QStringLiteral("Response"), this,
                         SLOT(requestEnded(uint, QVariantMap, QDBusMessage)));
        }
    });
    return true;
}

void PortalHotKey::requestEnded(uint response, const QVariantMap& results, const QDBusMessage& message) {
    const QString path = message.path();
    // Each Response subscription is dropped once its answer is heard, whether or not that answer
    // is current.
    bus_.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                    SLOT(requestEnded(uint, QVariantMap, QDBusMessage)));
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    const QString session =
        handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path() : handle.toString();
    // The request path no longer matches, so the key it served has been given up.
    if (path != requestPath_) {
        // A session opened for a key given up meanwhile is closed at once.
        if (response == 0 && !session.isEmpty())
            bus_.asyncCall(QDBusMessage::createMethodCall(kService, session,
                                                          QStringLiteral("org.freedesktop.portal.Session"),
                                                          QStringLiteral("Close")));
        return;
    }
    requestPath_.clear();
    const Step step = step_;
    step_ = Step::None;
    // A nonzero response means the request was cancelled or failed.
    if (response != 0) {
        fail();
        return;
    }
    if (step == Step::CreatingSession) {
        if (session.isEmpty()) {
            fail();
            return;
        }
        session_ = session;
        QVariantMap properties{{QStringLiteral("description"), QStringLiteral("老板键：隐藏或显示 Lyrafon")}};
        const QString trigger = triggerOf(wanted_);
        if (!trigger.isEmpty())
            properties.insert(QStringLiteral("preferred_trigger"), trigger);
        const QList<PortalShortcut> shortcuts{{kShortcutId, properties}};
        // The arguments are the session, the one-entry shortcut list and an empty parent-window
        // string.
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(shortcuts), QString()},
                {}, Step::Binding);
    } else if (step == Step::Binding) {
        // bound_ is only set once BindShortcuts has answered with success.
        bound_ = true;
    }
}

void PortalHotKey::shortcutActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (session_.isEmpty() || arguments.size() < 2)
        return;
    // Only presses of this session's own shortcut id count; a stale session or another id is
    // ignored.
    if (arguments.at(0).value<QDBusObjectPath>().path() == session_ &&
        arguments.at(1).toString() == kShortcutId)
        emit pressed();
}

void PortalHotKey::closeSession() {
    // A request still under way is left to requestEnded(), which closes what it opened.
    requestPath_.clear();
    step_ = Step::None;
    if (session_.isEmpty())
        return;
    bus_.asyncCall(QDBusMessage::createMethodCall(
        kService, session_, QStringLiteral("org.freedesktop.portal.Session"), QStringLiteral("Close")));
    session_.clear();
}

void PortalHotKey::fail() {
    // refused() fires only if a key was actually asked for.
    const bool asked = wanted_.toCombined() != 0;
    closeSession();
    wanted_ = QKeyCombination::fromCombined(0);
    bound_ = false;
    if (asked)
        emit refused();
}

}  // namespace tb::platform
