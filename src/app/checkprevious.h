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
// maxInstances copies of this executable already run (the newest of them has
// been asked to restore and raise its window). Returns false when this
// process may run; activation requests then reach `window`.
//
// Built on flock()ed lock files, which the kernel releases when a process
// dies, so a crash never leaves the guard closed. Needs the application
// object; the registration lasts until the process ends.
bool CheckPreviousInstance(InstanceWindow *window, int maxInstances);

// Names derived from the executable's full path: copies in other folders run
// side by side. Exposed for tests.
QString InstanceKey(const QString &executablePath);
QString InstanceLockPath(const QString &key, int slot);
QString InstanceServerName(const QString &key, int slot);

// The message that asks a running instance to come to the front.
inline constexpr char ActivationMessage[] = "activate\n";
