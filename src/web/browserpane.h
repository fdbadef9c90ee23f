#pragma once

#include <QWidget>

class QWebEngineView;

// The small browser shared by the main window and the Form Parser: toolbar,
// optional address box, the visible browser, status label and progress bar.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget *parent = nullptr);

    QWebEngineView *view() const { return view_; }

private:
    QWebEngineView *view_;
};
