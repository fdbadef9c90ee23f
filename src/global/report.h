#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>

// Every message box, prompt and file picker goes through one Reporter, so the
// data layer needs no widgets and tests can answer boxes without blocking.
// Status is a line in the main window's status text, no box.
enum class ReportKind { Warning, Error, Information, Plain, Confirmation, Status };
enum class FilePick { Open, Save };

class Reporter {
public:
    virtual ~Reporter() = default;
    // Shows a box; for Confirmation returns true when the user answered Yes.
    virtual bool report(ReportKind kind, const QString &text) = 0;
    // Input prompt; nullopt when cancelled.
    virtual std::optional<QString> prompt(const QString &caption, const QString &label,
                                          const QString &initial) = 0;
    // File picker; empty when cancelled.
    virtual QString pickFile(FilePick kind, const QString &caption, const QString &filter) = 0;
};

// Installs the reporter used from now on (not owned). nullptr restores the
// default, which writes to standard error and answers No / cancel.
void SetReporter(Reporter *reporter);
Reporter &CurrentReporter();

bool Report(ReportKind kind, const QString &text);

// A failure that ends a command; the general error handler shows message().
class KelvaneError : public std::exception {
public:
    explicit KelvaneError(QString message)
        : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};
