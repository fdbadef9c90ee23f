/*
 * Stands in for the program's reporter while it lives: each report is kept in entries, and answers
 * come from queues the test fills beforehand, each answer used once in order. Construction
 * installs it; destruction passes nullptr to SetReporter.
 */
#include "recorder.h"

RecordingReporter::RecordingReporter() {
    SetReporter(this);
}

RecordingReporter::~RecordingReporter() {
    SetReporter(nullptr);
}

bool RecordingReporter::report(ReportKind kind, const QString &text) {
    entries.append({kind, text});
    // Only confirmations take queued answers; other kinds get false.
    if (kind != ReportKind::Confirmation || confirmAnswers.empty())
        return false;
    bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

std::optional<QString> RecordingReporter::prompt(const QString &caption, const QString &label,
                                                 const QString &initial) {
    prompts.append(caption + "|" + label + "|" + initial);
    if (promptAnswers.empty())
        return std::nullopt;
    // A queued nullopt stands for cancel and is used up like a text.
    const bool answered = promptAnswers.front().has_value();
    const QString text = promptAnswers.front().value_or(QString());
    promptAnswers.pop_front();
    return answered ? std::optional<QString>(text) : std::nullopt;
}

// Kind, caption and filter are ignored.
QString RecordingReporter::pickFile(FilePick, const QString &, const QString &) {
    if (fileAnswers.empty())
        return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QStringList RecordingReporter::texts() const {
    QStringList out;
    for (const auto &e : entries)
        out.append(e.text);
    return out;
}
