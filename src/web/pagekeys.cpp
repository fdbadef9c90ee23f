#include "web/pagekeys.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWebEngineView>

// The engine's widget is a child of the view, made again when the page's
// renderer is: each new child is watched as it comes.
PageKeys::PageKeys(QWebEngineView *view) : QObject(view), view_(view) {
    view->installEventFilter(this);
    for (QObject *child : view->children())
        watch(child);
}

void PageKeys::watch(QObject *child) {
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool PageKeys::isWindowKey(const QEvent *event) const {
    const auto *key = static_cast<const QKeyEvent *>(event);
    const QKeySequence pressed(
        QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    return windowKeys_.contains(pressed);
}

// A shortcut override left unaccepted lets the window's shortcut run; the
// key press then never comes, so the page's own handlers never see it.
bool PageKeys::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == view_)
            watch(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::ShortcutOverride:
        if (watched != view_ && isWindowKey(event))
            return true;
        break;
    case QEvent::KeyPress:
        if (watched != view_)
            typed_ = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
