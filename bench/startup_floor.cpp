// The floor of the whole-process start-up benchmark: an empty browser view in
// a maximised window, saved and quit by the same screenshot mode as kelvane
// (KELVANE_SCREENSHOT names the PNG file).
#include "app/screenshot.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWebEngineView>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QWebEngineView(&window));
    window.showMaximized();
    // There is no About box: the window stands in for it.
    ScheduleScreenshotIfAsked(&window, &window);
    return app.exec();
}
