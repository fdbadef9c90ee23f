/*
 * Gives FileLock, a flock() on a file descriptor that the lock owns. TryTake and TryTakeDataFolder
 * open the lock file, creating it when needed, and TryLock makes one attempt that does not wait. A
 * move hands the descriptor over and leaves -1 behind. Closing the descriptor in the destructor or
 * on assignment releases the lock. The remaining functions name the runtime folder, a short key
 * per path and a data folder's lock file.
 */
#include "global/folderguard.h"

#include "global/report.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void ThrowSystemError(int code) {
    // The message pairs the errno value with strerror's text for it.
    throw KelvaneError(
        QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(strerror(code)));
}

// The lock file holds nothing; others may read it so that another login's
// program on a shared folder can lock it too (flock needs no write access).
int OpenLockFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor, and with it the lock, out of programs started later.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A file or folder this login may not write is opened read-only instead. Any other failure is
    // left for the caller to report.
    if (fd >= 0 || (errno != EACCES && errno != EROFS))
        return fd;
    return ::open(name.constData(), O_RDONLY | O_CLOEXEC);
}

} // namespace

std::optional<FileLock> FileLock::TryTake(const QString &path, Kind kind) {
    const int fd = OpenLockFile(path);
    if (fd < 0)
        ThrowSystemError(errno);
    return TryLock(fd, kind);
}

std::optional<FileLock> FileLock::TryTakeDataFolder(const QString &folder, Kind kind) {
    const int fd = OpenLockFile(DataFolderLockPath(folder));
    // When the open ends in ENOENT, a lock with fd -1 is returned. It holds nothing, and its
    // destructor closes nothing.
    if (fd < 0 && errno == ENOENT)
        return FileLock(-1);
    if (fd < 0)
        ThrowSystemError(errno);
    return TryLock(fd, kind);
}

std::optional<FileLock> FileLock::TryLock(int fd, Kind kind) {
    const int operation = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting.
    if (::flock(fd, operation | LOCK_NB) == 0)
        return FileLock(fd);
    // errno is saved first, since close may change it.
    const int error = errno;
    ::close(fd);
    // Only EWOULDBLOCK means that another process holds the lock. Every other error throws.
    if (error != EWOULDBLOCK)
        ThrowSystemError(error);
    return std::nullopt;
}

FileLock::FileLock(FileLock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock &FileLock::operator=(FileLock &&other) noexcept {
    if (this != &other) {
        // Closing the old descriptor releases the lock it held.
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

QString RuntimeFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

QString PathKey(const QString &absolutePath) {
    // The first 24 hex digits, 96 bits, of the path's SHA-256.
    return QString::fromLatin1(
        QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24));
}

QString CanonicalFolder(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so such a folder falls back to
    // its absolute path.
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QString DataFolderLockPath(const QString &folder) {
    return QDir(folder).filePath(QStringLiteral(".kelvane.lock"));
}
