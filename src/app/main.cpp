/*
 * Starts the Kelvane desktop program. It answers --version without opening a display, then builds
 * the application and sends stop signals to an orderly close. When CheckPreviousInstance reports
 * that another instance will handle this launch, it stops there. Otherwise it installs the
 * message-box reporter, applies the code page, preloads the data files, creates the forms and
 * shows the main window maximised before running the event loop. Once the loop ends, the forms are
 * destroyed while the reporter is still installed, and only then is the reporter cleared.
 */
#include "main/main.h"
#include "app/checkprevious.h"
#include "app/screenshot.h"
#include "app/stopsignals.h"
#include "global/codepage.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/report.h"
#include "global/version.h"
#include "main/About.h"
#include "main/forms.h"
#include "ui/application.h"
#include "ui/messagebox.h"
#include "web/browserpane.h"

#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cstring>
#include <iostream>

namespace {
constexpr int MaxInstances = 1;

// Clears only the minimised bit and keeps the other state bits. It then shows, raises and
// activates the window, so a launch that reaches this instance through activationRequested brings
// the existing window forward.
void BringToFront(QWidget *window) {
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

// Centres the window on the screen's available area before maximising, so its restored geometry is
// centred.
void ShowMainWindow(TForm1 *window) {
    if (const QScreen *screen = window->screen())
        window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                screen->availableGeometry()));
    window->showMaximized();
}
} // namespace

int main(int argc, char **argv) {
    // Answered before the application object: no display is needed for it.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "Kelvane " << KelvaneVersion() << '\n';
        return 0;
    }
    KelvaneApplication app(argc, argv);
    // Before the guard answers anyone: a stop request waits for the event loop,
    // or for the main window when it comes while the windows are being created.
    static bool stopRequested = false;
    CloseOnStopSignals([] {
        stopRequested = true;
        CloseOnRequest();
    });
    // Receives activation requests from later launches (connected at 134). A KelvaneError from the
    // check is printed, and the program exits with status 1.
    InstanceWindow instance;
    try {
        if (CheckPreviousInstance(&instance, MaxInstances))
            return 0;
    } catch (const KelvaneError &error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    NameApplication();
    MessageBoxReporter reporter;
    SetReporter(&reporter);
    ApplyCodePageSetting();
    PreloadDataFiles();

    CreateForms();
    // Form1 is checked because a status line can be reported while no main window exists.
    reporter.setStatusLine([](const QString &text) {
        if (Form1)
            Form1->browserPane()->ShowStatus(text);
    });
    if (const QString notice = SettingsMovedNotice(); !notice.isEmpty())
        Report(ReportKind::Status, notice);
    QApplication::setWindowIcon(QIcon(":/icons/kelvane.svg"));
    QObject::connect(&instance, &InstanceWindow::activationRequested, [] { BringToFront(Form1); });
    ShowMainWindow(Form1);
    // A stop request that arrived during creation closes the window as soon as the event loop
    // starts.
    if (stopRequested)
        QTimer::singleShot(0, Form1, &QWidget::close);
    ScheduleScreenshotIfAsked(Form1, Form3);
    const int result = app.exec();
    // Forms go first, so reports made while they are destroyed still reach the reporter; the
    // pointer is then cleared before the local reporter goes out of scope.
    DestroyForms();
    SetReporter(nullptr);
    return result;
}
