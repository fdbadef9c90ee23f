/*
 * Runs the one-shot screenshot mode from environment variables. A tour folder hands control to the
 * screenshot tour. Otherwise, after a settle delay, the main window is grabbed to a PNG (and the
 * About box too, when asked), and the event loop exits with 0 or 1.
 */
#include "app/screenshot.h"

#include "app/screenshottour.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {
// Long enough for pages and skins to settle; the start-up benchmark asks for 0.
int SettleMs() {
    // An unset, non-numeric or negative value falls back to 3000. For example, "abc" gives ok
    // false and so 3000, while "0" gives 0.
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("KELVANE_SCREENSHOT_DELAY", &ok);
    return ok && ms >= 0 ? ms : 3000;
}

bool Save(QWidget *widget, const QString &path) {
    // An empty path counts as success, so an unset About path never fails the run.
    if (path.isEmpty())
        return true;
    if (widget->grab().save(path, "PNG"))
        return true;
    std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
    return false;
}
} // namespace

void ScheduleScreenshotIfAsked(QWidget *window, QWidget *about) {
    const QString tour = qEnvironmentVariable("KELVANE_SCREENSHOT_TOUR");
    if (!tour.isEmpty()) {
        RunScreenshotTour(tour, qEnvironmentVariable("KELVANE_SCREENSHOT_SITE"));
        return;
    }
    const QString path = qEnvironmentVariable("KELVANE_SCREENSHOT");
    if (path.isEmpty())
        return;
    const QString aboutPath = qEnvironmentVariable("KELVANE_SCREENSHOT_ABOUT");
    if (!aboutPath.isEmpty())
        about->show();
    QTimer::singleShot(SettleMs(), window, [window, about, path, aboutPath] {
        // The && short-circuits: when the main window cannot be written, the About box is not
        // tried, and the exit status is 1.
        const bool saved = Save(window, path) && Save(about, aboutPath);
        QCoreApplication::exit(saved ? 0 : 1);
    });
}
