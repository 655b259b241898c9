#include "platform/singleinstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace tb::platform {
namespace {

constexpr int kWaitMs = 1000;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent),
      name_(std::move(name)) {
    // Held from the check to the listen, so two starts at the same moment cannot both listen.
    lock_ = new QLockFile(name_ + QStringLiteral(".lock"));
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    delete server_;
    if (lock_->isLocked())
        lock_->unlock();
    delete lock_;
}

QString SingleInstance::defaultName() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return QDir(dir).filePath(QStringLiteral("Lyrafon-%1.socket").arg(::getuid()));
}

bool SingleInstance::handOver() {
    // The running copy holds the lock for its whole run; a start that gets it is the first.
    if (lock_->tryLock(0))
        return false;
    // Another copy runs. It may still be starting, so its socket gets a moment to appear;
    // either way this start ends.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QLocalSocket socket;
        socket.connectToServer(name_, QIODevice::WriteOnly);
        if (socket.waitForConnected(kWaitMs)) {
            // The kernel queues the bytes even while the running copy is busy.
            socket.write(QByteArray::number(kActivationMessage) + '\n');
            socket.waitForBytesWritten(kWaitMs);
            socket.disconnectFromServer();
            return true;
        }
        ::usleep(100 * 1000);
    }
    return true;
}

bool SingleInstance::listen() {
    if (!lock_->isLocked() && !lock_->tryLock(kWaitMs))
        return false;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a copy that crashed is stale: the lock proves nobody listens.
    QLocalServer::removeServer(name_);
    if (!server_->listen(name_))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
            readMessage(socket);
        }
    });
    return true;
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    while (socket->canReadLine()) {
        if (socket->readLine(64).trimmed() == QByteArray::number(kActivationMessage))
            emit activationRequested();
    }
    // Only the one short message is ever sent; anything longer is not ours.
    if (socket->bytesAvailable() > 64)
        socket->abort();
}

}  // namespace tb::platform
