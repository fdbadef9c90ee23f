#include "editors/mainlock.h"

#include "main/forms.h"
#include "main/main.h"

#include <QEvent>
#include <QWidget>

namespace {

// While locked, the main window's own close box is refused too, as a
// disabled window would.
class CloseRefuser : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Close && !MainWindowEnabled()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SetMainWindowEnabled(bool enabled) {
    if (!Form1)
        return;
    // Found by name: without Q_OBJECT, findChild<CloseRefuser *> would take
    // any child (the window's layout) for it and never install the filter.
    const QString refuserName = QStringLiteral("CloseRefuser");
    if (!Form1->findChild<QObject *>(refuserName, Qt::FindDirectChildrenOnly)) {
        auto *refuser = new CloseRefuser(Form1);
        refuser->setObjectName(refuserName);
        Form1->installEventFilter(refuser);
    }
    for (QObject *child : Form1->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow())
            widget->setEnabled(enabled);
    }
}

bool MainWindowEnabled() {
    return Form1 && Form1->centralWidget() && Form1->centralWidget()->isEnabled();
}
