#pragma once

#include "global/report.h"

// The Reporter of the running program: real message boxes, input prompts and
// file pickers, parented to the active window.
class MessageBoxReporter : public Reporter {
public:
    bool report(ReportKind kind, const QString &text) override;
    std::optional<QString> prompt(const QString &caption, const QString &label,
                                  const QString &initial) override;
    QString pickFile(FilePick kind, const QString &caption, const QString &filter) override;
};
