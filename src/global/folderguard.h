#pragma once

// Locks that tell programs working on the same files about each other: a
// running Kelvane holds its data folder's lock for its whole run, and
// kelvane-data takes the same lock, shared, while it writes there. Built on
// flock(), which the kernel releases when a process dies: a lock file left
// by a crash locks nothing.

#include <QString>
#include <optional>

class FileLock {
public:
    enum class Kind { Exclusive, Shared };

    // The lock, or nullopt while another process holds one that conflicts.
    // Throws KelvaneError when the lock file cannot be opened.
    static std::optional<FileLock> TryTake(const QString &path, Kind kind);
    // The lock of a data folder (DataFolderLockPath), as TryTake. A folder
    // where the lock file cannot be created is one no save can write to
    // either (a save creates its new file beside the old one), so there the
    // lock holds nothing and is always granted.
    static std::optional<FileLock> TryTakeDataFolder(const QString &folder, Kind kind);

    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    // Locks fd, which the lock then owns; closes it when another holds the lock.
    static std::optional<FileLock> TryLock(int fd, Kind kind);
    int fd_ = -1;
};

// The user's runtime folder (the temporary folder when there is none), where
// the locks and the instance sockets live.
QString RuntimeFolder();

// A short name derived from a full path, for lock and socket names.
QString PathKey(const QString &absolutePath);

// The data folder a program works on, as one name for every way of writing it.
QString CanonicalFolder(const QString &folder);
// The lock file of a data folder, in the folder itself: every way of reaching
// the folder (another runtime folder, a bind mount, another login) meets it.
QString DataFolderLockPath(const QString &folder);
