#pragma once

#include <QWidget>

class Browser;
class QWebEngineNewWindowRequest;

// A small browser window for a pop-up a page opened blank and writes into
// itself. It belongs to the window that holds the opening browser and closes
// with it.
class PopupWindow : public QWidget {
    Q_OBJECT
public:
    // Opens the request's new page in a pop-up owned by owner's window.
    static PopupWindow *open(QWidget *owner, QWebEngineNewWindowRequest &request);

    Browser *browser() const { return browser_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PopupWindow(QWidget *owner);

    Browser *browser_;
};
