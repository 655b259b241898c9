#pragma once
// One client per user: the first start listens on a local socket that only this user
// can reach; a later start connects, hands over the activation message and ends.

#include "platform/activationreader.h"

#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace tb::platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The number a second start hands over.
    static constexpr int kActivationMessage = 2033;

    // `name` is the socket's full path; defaultName() gives the one per user. With an empty
    // name this start neither hands over nor listens.
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The per-user socket path: in the runtime folder when it is private to the user, else
    // in the user's cache folder; empty when neither can be had.
    static QString defaultName();

    // Hands the activation message to a running copy. True when one took it; this
    // start must then end. Never waits for the running copy's UI.
    bool handOver();

    // Becomes the running copy. False when the socket cannot be made.
    bool listen();

signals:
    // Fires on the UI thread when a later start has handed over the activation message.
    void activationRequested();

private:
    void readMessage(QLocalSocket* socket);

    QString name_;
    QLocalServer* server_ = nullptr;
    QLockFile* lock_ = nullptr;
    QHash<QLocalSocket*, ActivationReader> readers_;  // one per connected start
};

}  // namespace tb::platform
