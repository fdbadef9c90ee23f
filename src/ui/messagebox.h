#pragma once

#include "global/report.h"

#include <functional>

// The Reporter of the running program: real message boxes, input prompts and
// file pickers, parented to the active window.
class MessageBoxReporter : public Reporter {
public:
    // Where ReportKind::Status lines go (the main window's status text).
    void setStatusLine(std::function<void(const QString &)> show) { statusLine_ = std::move(show); }

    bool report(ReportKind kind, const QString &text) override;
    std::optional<QString> prompt(const QString &caption, const QString &label,
                                  const QString &initial) override;
    QString pickFile(FilePick kind, const QString &caption, const QString &filter) override;

private:
    std::function<void(const QString &)> statusLine_;
};
