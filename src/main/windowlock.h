#pragma once

#include <QObject>

class QDialog;
class QMainWindow;

// Locks the main window while one of its modal editors is open. The editors
// belong to the main window, and disabling a window disables its child
// windows too; so the lock disables the window's own controls (central
// widget, menus, bars) instead, and refuses its close box meanwhile.
class WindowLock : public QObject {
public:
    explicit WindowLock(QMainWindow *window);

    // The window is locked whenever the dialog shows, until it finishes.
    void holdWhileOpen(QDialog *dialog);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLocked(bool locked);

    QMainWindow *window_;
    bool locked_ = false;
};
