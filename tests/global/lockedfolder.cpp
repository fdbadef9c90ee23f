/*
 * Locks a folder by clearing its write bits and, under root, by also switching the effective user;
 * the destructor undoes both.
 */
#include "lockedfolder.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

// "nobody" must still reach the folder through the test's temporary parents.
void OpenParentsToOthers(const QString &dir) {
    const QString temp = QDir(QDir::tempPath()).canonicalPath();
    QDir parent(QFileInfo(dir).absoluteFilePath());
    // Stops before the temporary folder itself, since a parent must begin with temp and a slash.
    while (parent.cdUp() && parent.canonicalPath().startsWith(temp + '/'))
        ::chmod(QFile::encodeName(parent.canonicalPath()).constData(), 0755);
}

} // namespace

LockedFolder::LockedFolder(const QString &dir) : dir_(QFileInfo(dir).absoluteFilePath()) {
    ::chmod(QFile::encodeName(dir_).constData(), 0555);
    if (::geteuid() == 0) {
        OpenParentsToOthers(dir_);
        droppedRoot_ = ::seteuid(Nobody) == 0;
    }
}

LockedFolder::~LockedFolder() {
    // Root must come back before the chmod can reopen the folder; if it cannot, the process stops.
    if (droppedRoot_ && ::seteuid(0) != 0)
        std::abort();
    ::chmod(QFile::encodeName(dir_).constData(), 0755);
}
