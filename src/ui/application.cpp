/*
 * Wraps Qt's event dispatch so that an exception thrown by any event handler is reported as an
 * error while the program keeps running. ShowException uses a KelvaneError's own message, or the
 * what() text of any other std::exception, and is also available to callbacks outside dispatch.
 */
#include "ui/application.h"

#include "global/report.h"

KelvaneApplication::KelvaneApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool KelvaneApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    // Reached only after an exception, so the event is reported as not handled.
    return false;
}

void ShowException(const std::exception &error) {
    if (const auto *own = dynamic_cast<const KelvaneError *>(&error))
        Report(ReportKind::Error, own->message());
    else
        Report(ReportKind::Error, QString::fromLocal8Bit(error.what()));
}

void ShowUnknownException() {
    Report(ReportKind::Error, QStringLiteral("Unexpected failure."));
}

void NameApplication() {
    QApplication::setApplicationName(QStringLiteral("Kelvane"));
}
