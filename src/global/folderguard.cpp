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
    throw KelvaneError(
        QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(strerror(code)));
}

} // namespace

std::optional<FileLock> FileLock::TryTake(const QString &path, Kind kind) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        ThrowSystemError(errno);
    const int operation = kind == Kind::Exclusive ? LOCK_EX : LOCK_SH;
    if (::flock(fd, operation | LOCK_NB) == 0)
        return FileLock(fd);
    const int error = errno;
    ::close(fd);
    if (error != EWOULDBLOCK)
        ThrowSystemError(error);
    return std::nullopt;
}

FileLock::FileLock(FileLock &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock &FileLock::operator=(FileLock &&other) noexcept {
    if (this != &other) {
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
    return QString::fromLatin1(
        QCryptographicHash::hash(absolutePath.toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(24));
}

QString CanonicalFolder(const QString &folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QString DataFolderLockPath(const QString &folder) {
    return RuntimeFolder() +
           QStringLiteral("/kelvane-folder-%1.lock").arg(PathKey(CanonicalFolder(folder)));
}
