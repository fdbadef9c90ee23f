#include "mainlock.h"

#include "forms.h"
#include "main.h"

#include <QWidget>

void SetMainWindowEnabled(bool enabled) {
    if (!Form1)
        return;
    for (QObject *child : Form1->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            widget->setEnabled(enabled);
    }
}

bool MainWindowEnabled() {
    return Form1 && Form1->centralWidget() && Form1->centralWidget()->isEnabled();
}
