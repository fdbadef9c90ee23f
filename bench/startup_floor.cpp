// The floor of the whole-process start-up benchmark: an empty browser view in
// a maximised window, saved and quit by the same screenshot mode as kelvane
// (KELVANE_SCREENSHOT names the PNG file). Files named as arguments are read
// whole first, once, as plain bytes: the least any start with that data costs.
#include "app/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QVBoxLayout>
#include <QWebEngineView>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    qint64 bytes = 0;
    for (const QString &path : app.arguments().mid(1)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes += file.readAll().size();
    }
    if (bytes < 0)
        return 1;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QWebEngineView(&window));
    window.showMaximized();
    // There is no About box: the window stands in for it.
    ScheduleScreenshotIfAsked(&window, &window);
    return app.exec();
}
