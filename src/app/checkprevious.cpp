#include "app/checkprevious.h"

#include "global/report.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr int ConnectTimeoutMs = 500;
constexpr int RetryIntervalMs = 50;
// A running instance that is still starting needs a moment to listen.
constexpr int GiveUpAfterMs = 5000;
constexpr int IdleClientMs = 2000;
constexpr qsizetype MaxMessageSize = 64;

// Held for the life of the process; the kernel drops the lock if it dies.
struct LockHolder {
    int fd = -1;
    ~LockHolder() {
        if (fd >= 0)
            ::close(fd);
    }
};
LockHolder heldLock;

QString RuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

[[noreturn]] void ThrowSystemError(int code) {
    throw KelvaneError(
        QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(strerror(code)));
}

// True when this process now holds the slot's lock.
bool TryLock(const QString &path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowSystemError(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        heldLock.fd = fd;
        return true;
    }
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        ThrowSystemError(error);
    return false;
}

// Reads one short message from a client; anything but the activation
// request is dropped, and a client that says nothing is cut off.
void ServeClient(QLocalSocket *client, InstanceWindow *window) {
    QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QTimer::singleShot(IdleClientMs, client, [client] { client->abort(); });
    QObject::connect(client, &QLocalSocket::readyRead, client, [client, window] {
        const QByteArray received = client->peek(MaxMessageSize);
        if (!received.contains('\n') && received.size() < MaxMessageSize)
            return;
        if (received == ActivationMessage)
            emit window->activationRequested();
        client->abort();
    });
}

void Listen(const QString &name, InstanceWindow *window) {
    auto *server = new QLocalServer(window);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock proves a leftover socket belongs to a dead instance.
    QLocalServer::removeServer(name);
    if (!server->listen(name))
        return; // the guard still holds; only the raising of this window is lost
    QObject::connect(server, &QLocalServer::newConnection, server, [server, window] {
        while (QLocalSocket *client = server->nextPendingConnection())
            ServeClient(client, window);
    });
}

bool AskToActivate(const QString &name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(ActivationMessage);
    const bool sent = socket.waitForBytesWritten(ConnectTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}
} // namespace

QString InstanceKey(const QString &executablePath) {
    const QByteArray path = QFileInfo(executablePath).absoluteFilePath().toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(path, QCryptographicHash::Sha256).toHex().left(24));
}

QString InstanceLockPath(const QString &key, int slot) {
    return RuntimeFolder() + QStringLiteral("/kelvane-%1-%2.lock").arg(key).arg(slot);
}

QString InstanceServerName(const QString &key, int slot) {
    return RuntimeFolder() + QStringLiteral("/kelvane-%1-%2.sock").arg(key).arg(slot);
}

bool CheckPreviousInstance(InstanceWindow *window, int maxInstances) {
    const QString key = InstanceKey(QCoreApplication::applicationFilePath());
    const QDeadlineTimer giveUp(GiveUpAfterMs);
    for (;;) {
        for (int slot = 0; slot < maxInstances; ++slot) {
            if (TryLock(InstanceLockPath(key, slot))) {
                Listen(InstanceServerName(key, slot), window);
                return false;
            }
        }
        for (int slot = maxInstances - 1; slot >= 0; --slot)
            if (AskToActivate(InstanceServerName(key, slot)))
                return true;
        if (giveUp.hasExpired())
            return true;
        QThread::msleep(RetryIntervalMs);
    }
}
