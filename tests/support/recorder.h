#pragma once

#include "global/report.h"

#include <QList>
#include <QStringList>
#include <deque>

// Captures every box instead of showing it, and answers confirmations,
// prompts and file pickers from queues (No / cancel when a queue is empty).
class RecordingReporter : public Reporter {
public:
    struct Entry {
        ReportKind kind;
        QString text;
    };

    RecordingReporter();  // installs itself
    ~RecordingReporter(); // restores the default reporter

    bool report(ReportKind kind, const QString &text) override;
    std::optional<QString> prompt(const QString &caption, const QString &label,
                                  const QString &initial) override;
    QString pickFile(FilePick kind, const QString &caption, const QString &filter) override;

    QList<Entry> entries;
    QStringList prompts; // "caption|label|initial" of each prompt shown
    std::deque<bool> confirmAnswers;
    std::deque<std::optional<QString>> promptAnswers;
    std::deque<QString> fileAnswers;

    QStringList texts() const;
    void clear() { entries.clear(); }
};
