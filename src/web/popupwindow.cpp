/*
 * Shows a page that another page opened in a window of its own, with a Browser on a view that
 * fills it. open() parents the pop-up to the opener's top-level window, hands it the request and
 * shows it. The window then follows its page's title and close requests. It also closes when the
 * program hides that owner window.
 */
#include "web/popupwindow.h"

#include "web/browser.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {
constexpr QSize PopupSize(560, 420);
}

PopupWindow::PopupWindow(QWidget *owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("PopupWindow"));
    // Closing deletes the pop-up, so its page's close request and the owner's hide both free it.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *view = new QWebEngineView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    browser_ = new Browser(view, this);
    resize(PopupSize);
    connect(view, &QWebEngineView::titleChanged, this, &QWidget::setWindowTitle);
    connect(view->page(), &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    // Watching the owner lets eventFilter close the pop-up when the owner is hidden.
    owner->installEventFilter(this);
}

PopupWindow *PopupWindow::open(QWidget *owner, QWebEngineNewWindowRequest &request) {
    auto *popup = new PopupWindow(owner->window());
    popup->browser_->adopt(request);
    popup->show();
    return popup;
}

// Hidden by the program (closed, not minimised): the pop-up goes with it.
bool PopupWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parent() && event->type() == QEvent::Hide && !event->spontaneous())
        close();
    return QWidget::eventFilter(watched, event);
}
