#include "browserpane.h"

#include <QVBoxLayout>
#include <QWebEngineView>

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent), view_(new QWebEngineView(this))
{
    view_->setObjectName("WebBrowser1");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}
