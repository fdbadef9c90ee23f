#pragma once

#include <QString>

// Makes a folder unwritable for this process while the object lives. When the
// tests run as root, permission bits alone stop nothing, so the effective user
// drops to "nobody" for the same time.
class LockedFolder {
public:
    explicit LockedFolder(const QString &dir);
    ~LockedFolder();
    LockedFolder(const LockedFolder &) = delete;
    LockedFolder &operator=(const LockedFolder &) = delete;

private:
    QString dir_;
    bool droppedRoot_ = false;
};
