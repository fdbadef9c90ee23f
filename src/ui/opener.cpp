#include "ui/opener.h"

#include "global/report.h"

#include <QCoreApplication>
#include <QProcess>

namespace {
ExternalOpener &CurrentOpener() {
    static ExternalOpener opener;
    return opener;
}

void ReportCannotOpen(const QUrl &url) {
    Report(ReportKind::Error,
           QStringLiteral("No program could open %1. Install xdg-utils and a program for "
                          "this kind of file.")
               .arg(url.toDisplayString(QUrl::PreferLocalFile)));
}

// xdg-open ends with a non-zero status when it finds no program for the file;
// it may also stay until the program it started ends, so nothing waits for it.
void StartXdgOpen(const QUrl &url, const std::function<void()> &failed) {
    auto *process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    // At exit a program it started (a help viewer) stays open; xdg-open goes quietly.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, process,
                     [process] {
                         process->disconnect();
                         process->kill();
                         process->waitForFinished(1000);
                     });
    // Its status says enough; its list of browsers it did not find is noise.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"),
                   {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}
} // namespace

void OpenExternal(const QUrl &url, std::function<void()> failed) {
    if (!failed)
        failed = [url] { ReportCannotOpen(url); };
    if (!CurrentOpener()) {
        StartXdgOpen(url, failed);
        return;
    }
    if (!CurrentOpener()(url))
        failed();
}

void SetExternalOpener(ExternalOpener opener) {
    CurrentOpener() = std::move(opener);
}
