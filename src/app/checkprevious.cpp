#include "app/checkprevious.h"

#include "global/folderguard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <optional>
#include <utility>

namespace {
constexpr int ConnectTimeoutMs = 500;
constexpr int RetryIntervalMs = 50;
// A running instance that is still starting needs a moment to listen.
constexpr int GiveUpAfterMs = 5000;
constexpr int IdleClientMs = 2000;
constexpr qsizetype MaxMessageSize = 64;

// Held for the life of the process; the kernel drops them if it dies.
std::optional<FileLock> heldInstance;
std::optional<FileLock> heldFolder;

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

// Takes the first free slot of this executable; nullopt when all are held.
std::optional<std::pair<int, FileLock>> TakeFreeSlot(const QString &key, int maxInstances) {
    for (int slot = 0; slot < maxInstances; ++slot)
        if (auto lock = FileLock::TryTake(InstanceLockPath(key, slot), FileLock::Kind::Exclusive))
            return std::make_pair(slot, std::move(*lock));
    return std::nullopt;
}

bool AskAnySlotToActivate(const QString &key, int maxInstances) {
    for (int slot = maxInstances - 1; slot >= 0; --slot)
        if (AskToActivate(InstanceServerName(key, slot)))
            return true;
    return false;
}

enum class Attempt { Run, Stop, Retry };

// Both guards must be free: this executable's slot and the data folder.
// Another program on the folder (a copy elsewhere, or kelvane-data writing
// there) holds the folder; a running Kelvane is asked to come to the front.
Attempt TryToRun(InstanceWindow *window, const QString &key, int maxInstances) {
    auto slot = TakeFreeSlot(key, maxInstances);
    if (!slot)
        return AskAnySlotToActivate(key, maxInstances) ? Attempt::Stop : Attempt::Retry;
    const QString folder = QDir::currentPath();
    auto folderLock = FileLock::TryTakeDataFolder(folder, FileLock::Kind::Exclusive);
    if (!folderLock)
        return AskToActivate(FolderServerName(folder)) ? Attempt::Stop : Attempt::Retry;
    heldInstance = std::move(slot->second);
    heldFolder = std::move(*folderLock);
    Listen(InstanceServerName(key, slot->first), window);
    Listen(FolderServerName(folder), window);
    return Attempt::Run;
}
} // namespace

QString InstanceKey(const QString &executablePath) {
    return PathKey(QFileInfo(executablePath).absoluteFilePath());
}

QString InstanceLockPath(const QString &key, int slot) {
    return RuntimeFolder() + QStringLiteral("/kelvane-%1-%2.lock").arg(key).arg(slot);
}

QString InstanceServerName(const QString &key, int slot) {
    return RuntimeFolder() + QStringLiteral("/kelvane-%1-%2.sock").arg(key).arg(slot);
}

QString FolderServerName(const QString &folder) {
    return RuntimeFolder() +
           QStringLiteral("/kelvane-folder-%1.sock").arg(PathKey(CanonicalFolder(folder)));
}

bool CheckPreviousInstance(InstanceWindow *window, int maxInstances) {
    const QString key = InstanceKey(QCoreApplication::applicationFilePath());
    const QDeadlineTimer giveUp(GiveUpAfterMs);
    for (;;) {
        const Attempt attempt = TryToRun(window, key, maxInstances);
        if (attempt != Attempt::Retry)
            return attempt == Attempt::Stop;
        if (giveUp.hasExpired())
            return true;
        QThread::msleep(RetryIntervalMs);
    }
}
