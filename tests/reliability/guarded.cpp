// Helper for the single-instance tests: runs behind the program's guard and
// prints "running" once it holds it and "activated" for each request to come
// to the front; a start refused by the guard ends with code 0.

#include "app/checkprevious.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    InstanceWindow window;
    if (CheckPreviousInstance(&window, 1))
        return 0;
    QObject::connect(&window, &InstanceWindow::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    std::printf("running\n");
    std::fflush(stdout);
    return app.exec();
}
