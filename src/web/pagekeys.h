#pragma once

// The keyboard of a page view. The engine's widget inside the view claims
// some keys as editing keys (Ctrl+D deletes a character in some desktops'
// key schemes), which would leave the window's shortcuts dead while the page
// has the focus: the keys the window claims never reach the page. It also
// tells whether the user has pressed a key in the page since the last reset.

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWebEngineView;

class PageKeys : public QObject {
public:
    explicit PageKeys(QWebEngineView *view);

    void setWindowKeys(const QList<QKeySequence> &keys) { windowKeys_ = keys; }
    bool typed() const { return typed_; }
    void resetTyped() { typed_ = false; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *child);
    bool isWindowKey(const QEvent *event) const;

    QWebEngineView *view_;
    QList<QKeySequence> windowKeys_;
    bool typed_ = false;
};
