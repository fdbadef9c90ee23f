/*
 * Watches the main window, refusing its close event while locked, and watches each held dialog,
 * locking the window when the dialog shows and unlocking it when the dialog finishes.
 */
#include "main/windowlock.h"

#include <QDialog>
#include <QEvent>
#include <QMainWindow>

WindowLock::WindowLock(QMainWindow *window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

void WindowLock::holdWhileOpen(QDialog *dialog) {
    dialog->installEventFilter(this);
    // The window unlocks whichever result the dialog finished with.
    connect(dialog, &QDialog::finished, this, [this] { setLocked(false); });
}

bool WindowLock::eventFilter(QObject *watched, QEvent *event) {
    if (watched == window_) {
        if (event->type() == QEvent::Close && locked_) {
            event->ignore();
            return true;
        }
    } else if (event->type() == QEvent::Show) {
        setLocked(true);
    }
    return QObject::eventFilter(watched, event);
}

void WindowLock::setLocked(bool locked) {
    locked_ = locked;
    // Only non-window children are disabled, so child windows such as the held dialogs stay
    // usable.
    for (QObject *child : window_->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            widget->setEnabled(!locked);
    }
}
