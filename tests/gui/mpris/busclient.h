#pragma once
// A client of the media player interface on its own connection to the test's bus, as a
// desktop panel would be: it reads and sets properties, calls methods and records the
// signals. Calls are asynchronous and waited for with the event loop running, since the
// program answers on this same thread.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace tb::test {

class BusClient : public QObject {
    Q_OBJECT
public:
    BusClient(const QString& address, const QString& name);
    ~BusClient() override;

    bool connected() const { return bus_.isConnected(); }
    // A property of `interface` ("" for the player's), demarshalled; invalid on an error.
    QVariant get(const QString& name, const QString& interface = {});
    QVariantMap metadata();
    // Sets a property; false when the call failed.
    bool set(const QString& name, const QVariant& value, const QString& interface = {});
    // Calls a method of `interface` ("" for the player's); false when the call failed.
    bool call(const QString& method, const QVariantList& args = {}, const QString& interface = {});
    // Whether the player's name is on the bus.
    bool nameOnBus();

    std::vector<QVariantMap> changes;  // PropertiesChanged of the player, oldest first
    std::vector<qlonglong> seeks;      // Seeked, oldest first

public slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList& invalidated);
    void seeked(qlonglong position);

private:
    QDBusMessage send(const QDBusMessage& message);

    QDBusConnection bus_;  // this client's own connection
};

// An a{sv} as the bus hands it over, as a map; other values as they are.
QVariant plain(const QVariant& value);

}  // namespace tb::test
