#pragma once
// The desktop's global-shortcuts portal (org.freedesktop.portal.GlobalShortcuts) as a
// desktop that offers it would answer, on a bus connection of its own. A real one needs a
// desktop back-end (a KDE or GNOME session) that cannot run in a test.

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

namespace tb::test {

class FakePortal : public QDBusVirtualObject {
public:
    // Takes the portal's name on the session bus.
    FakePortal();
    ~FakePortal() override;

    bool registered() const { return registered_; }
    // Announces a press of `shortcut` in `session`, from the portal's own name.
    void press(const QString& session, const QString& shortcut = QStringLiteral("boss-key"));

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    QStringList triggers;  // the preferred trigger of each BindShortcuts, oldest first
    QStringList sessions;  // the sessions open now
    bool refuse = false;   // the user turns the next binding down

private:
    // Answers `request` of `message`'s sender by its Response signal.
    void respond(const QDBusMessage& message, const QString& token, uint response,
                 const QVariantMap& results);

    QDBusConnection bus_;
    bool registered_ = false;
    int serial_ = 0;
};

}  // namespace tb::test
