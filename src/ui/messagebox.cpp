/*
 * Implements the Reporter with modal Qt dialogs parented to whichever window is active. Report
 * maps each kind to an icon and title, while Status text goes to the status-line callback instead
 * of a box. Prompt and pickFile wrap the standard input and file dialogs.
 */
#include "ui/messagebox.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget *DialogParent() {
    return QApplication::activeWindow();
}

struct BoxStyle {
    QMessageBox::Icon icon;
    const char *title;
};

BoxStyle StyleOf(ReportKind kind) {
    switch (kind) {
    case ReportKind::Warning:
        return {QMessageBox::Warning, "Warning"};
    case ReportKind::Error:
        return {QMessageBox::Critical, "Error"};
    case ReportKind::Information:
        return {QMessageBox::Information, "Information"};
    case ReportKind::Confirmation:
        return {QMessageBox::Question, "Confirm"};
    case ReportKind::Plain:
    case ReportKind::Status:
        break;
    }
    // Plain gets no icon and the program name as its title. Status never gets here, because report
    // handles it first.
    return {QMessageBox::NoIcon, "Kelvane"};
}
} // namespace

bool MessageBoxReporter::report(ReportKind kind, const QString &text) {
    // Status never opens a box. Without a callback, the text is dropped, and the result is always
    // false.
    if (kind == ReportKind::Status) {
        if (statusLine_)
            statusLine_(text);
        return false;
    }
    const BoxStyle style = StyleOf(kind);
    const bool confirm = kind == ReportKind::Confirmation;
    QMessageBox box(style.icon, QString::fromLatin1(style.title), text,
                    confirm ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, DialogParent());
    if (confirm)
        box.setDefaultButton(QMessageBox::Yes);
    // Only a confirmation offers Yes. Every other box has just Ok, so its result is false.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> MessageBoxReporter::prompt(const QString &caption, const QString &label,
                                                  const QString &initial) {
    bool accepted = false;
    QString answer = QInputDialog::getText(DialogParent(), caption, label, QLineEdit::Normal,
                                           initial, &accepted);
    // Cancelling gives nullopt, which keeps it apart from an accepted empty answer.
    if (!accepted)
        return std::nullopt;
    return answer;
}

// The standard file dialogs give an empty string when the user cancels.
QString MessageBoxReporter::pickFile(FilePick kind, const QString &caption, const QString &filter) {
    if (kind == FilePick::Open)
        return QFileDialog::getOpenFileName(DialogParent(), caption, QString(), filter);
    return QFileDialog::getSaveFileName(DialogParent(), caption, QString(), filter);
}
