/*
 * Sends every report to the installed Reporter, or to a fallback that prints to standard error
 * while none is installed.
 */
#include "global/report.h"

#include <cstdio>

namespace {

const char *KindName(ReportKind kind) {
    switch (kind) {
    case ReportKind::Warning:
        return "warning";
    case ReportKind::Error:
        return "error";
    case ReportKind::Information:
        return "information";
    case ReportKind::Plain:
        return "message";
    case ReportKind::Confirmation:
        return "question";
    case ReportKind::Status:
        return "note";
    }
    // Reached only for a value outside the enumeration.
    return "message";
}

// Without windows: print to standard error, answer No and cancel.
class StderrReporter : public Reporter {
public:
    bool report(ReportKind kind, const QString &text) override {
        std::fprintf(stderr, "%s: %s\n", KindName(kind), text.toLocal8Bit().constData());
        // Returning false makes every Confirmation read as No.
        return false;
    }
    std::optional<QString> prompt(const QString &, const QString &, const QString &) override {
        // Every prompt reads as cancelled and every file pick as empty.
        return std::nullopt;
    }
    QString pickFile(FilePick, const QString &, const QString &) override { return {}; }
};

StderrReporter DefaultReporter;
// Not owned; while it is null, CurrentReporter gives DefaultReporter.
Reporter *Installed = nullptr;

} // namespace

void SetReporter(Reporter *reporter) {
    Installed = reporter;
}

Reporter &CurrentReporter() {
    return Installed ? *Installed : DefaultReporter;
}

bool Report(ReportKind kind, const QString &text) {
    return CurrentReporter().report(kind, text);
}
