#include "platform/singleinstance.h"

#include "platform/userfolders.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <unistd.h>

namespace tb::platform {
namespace {

constexpr int kWaitMs = 1000;
// A local socket's address holds at most 107 bytes.
constexpr qsizetype kMaxSocketPath = 100;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent),
      name_(std::move(name)) {
    // Held from the check to the listen, so two starts at the same moment cannot both listen.
    if (!name_.isEmpty()) {
        lock_ = new QLockFile(name_ + QStringLiteral(".lock"));
        lock_->setStaleLockTime(0);
    }
}

SingleInstance::~SingleInstance() {
    delete server_;
    if (lock_ && lock_->isLocked())
        lock_->unlock();
    delete lock_;
}

QString SingleInstance::defaultName() {
    namespace fs = std::filesystem;
    fs::path dir = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    if (!isPrivateFolder(dir)) {
        // Never a shared folder such as /tmp: another user could hold the lock there and keep
        // every start waiting. A folder in the user's own cache serves instead.
        fs::path cache = qEnvironmentVariable("XDG_CACHE_HOME").toStdString();
        if (!cache.is_absolute()) {
            const fs::path home = userHome();
            cache = home.empty() ? fs::path() : home / ".cache";
        }
        dir = cache.empty() ? fs::path() : cache / "tonebrook";
        if (!makePrivateFolder(dir))
            return {};
    }
    const QString name = QString::fromStdString((dir / "Lyrafon-").string()) + QString::number(::getuid()) +
                         QStringLiteral(".socket");
    return QFile::encodeName(name).size() <= kMaxSocketPath ? name : QString();
}

bool SingleInstance::handOver() {
    // Without a private place to meet, every start runs on its own.
    if (!lock_)
        return false;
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
    if (!lock_)
        return false;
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
            connect(socket, &QObject::destroyed, this, [this, socket] { readers_.remove(socket); });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
            readMessage(socket);
        }
    });
    return true;
}

void SingleInstance::readMessage(QLocalSocket* socket) {
    auto& reader = readers_[socket];
    const int activations = reader.feed(socket->readAll());
    for (int i = 0; i < activations; ++i)
        emit activationRequested();
    // Only the one short message is ever sent; anything longer is not ours.
    if (reader.refused())
        socket->abort();
}

}  // namespace tb::platform
