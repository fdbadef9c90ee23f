#pragma once

#include <QObject>
#include <QString>

// Stands for the running instance: a later start of the same executable asks
// it, through the guard, to come to the front.
class InstanceWindow : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void activationRequested();
};

// Single-instance guard. Returns true when this process must stop at once:
// maxInstances copies of this executable already run, or another program
// runs on the same data folder (the working folder), and the running
// instance has been asked to restore and raise its window. Returns false when
// this process may run; activation requests then reach `window`.
//
// Built on flock()ed lock files, which the kernel releases when a process
// dies, so a crash never leaves the guard closed. Needs the application
// object; the registration lasts until the process ends.
bool CheckPreviousInstance(InstanceWindow *window, int maxInstances);

// Names derived from the executable's full path, and from the data folder's:
// copies in other folders, each working in its own folder, run side by side.
// Exposed for tests.
QString InstanceKey(const QString &executablePath);
QString InstanceLockPath(const QString &key, int slot);
QString InstanceServerName(const QString &key, int slot);
// The socket of the instance that holds a data folder.
QString FolderServerName(const QString &folder);

// The message that asks a running instance to come to the front.
inline constexpr char ActivationMessage[] = "activate\n";
