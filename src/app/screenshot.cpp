#include "screenshot.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
constexpr int SettleMs = 3000;
}

void ScheduleScreenshotIfAsked(QWidget *window) {
    const QString path = qEnvironmentVariable("KELVANE_SCREENSHOT");
    if (path.isEmpty())
        return;
    QTimer::singleShot(SettleMs, window, [window, path] {
        const bool saved = window->grab().save(path, "PNG");
        if (!saved)
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}
