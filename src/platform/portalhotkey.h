#pragma once
// The boss key through the desktop's global-shortcuts portal
// (org.freedesktop.portal.GlobalShortcuts), where a program may not grab keys itself, as
// on Wayland. Everything is asked asynchronously: the desktop may show the user a dialog
// before it binds the key. A key the portal turns down, or a portal found missing after
// registerKey() said yes, is reported by refused().

#include "core/ports/hotkey.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

namespace tb::platform {

class PortalHotKey : public ports::HotKey {
    Q_OBJECT
public:
    // Asks `bus` (the session bus) at once whether the portal offers global shortcuts.
    explicit PortalHotKey(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalHotKey() override;

    bool registerKey(QKeyCombination key) override;
    void release() override;
    // False once the portal is known to be missing; true while the answer is awaited.
    bool available() const override { return state_ != State::Absent; }

    // True once the portal has bound the key asked for last.
    bool isBound() const { return bound_; }
    // The trigger the portal is asked for ("CTRL+ALT+m"); empty for a key it cannot name.
    static QString triggerOf(QKeyCombination key);

private slots:
    // A portal request ended; `message` tells which one by its path.
    void requestEnded(uint response, const QVariantMap& results, const QDBusMessage& message);
    // A shortcut of some session was pressed.
    void shortcutActivated(const QDBusMessage& message);

private:
    enum class State { Asking, Present, Absent };
    enum class Step { None, CreatingSession, Binding };

    // The portal answered the version question; `present` when it offers the interface.
    void portalFound(bool present);
    // Opens a session and binds the wanted key in it.
    void bindWanted();
    // Sends a portal call whose answer comes by a Request's Response signal.
    bool request(const QString& method, QList<QVariant> arguments, QVariantMap options, Step step);
    // Closes the session, if one is open, and forgets requests still under way.
    void closeSession();
    // What was asked for cannot be had.
    void fail();

    QDBusConnection bus_;                                        // the session bus
    State state_ = State::Asking;                                // what is known of the portal
    Step step_ = Step::None;                                     // the request under way
    QString requestPath_;                                        // its Request object, to match Response
    QString session_;                                            // the open session's path; empty for none
    QKeyCombination wanted_ = QKeyCombination::fromCombined(0);  // the key asked for; 0 for none
    bool bound_ = false;                                         // the portal bound wanted_
    unsigned serial_ = 0;                                        // makes each request's token unique
};

}  // namespace tb::platform
