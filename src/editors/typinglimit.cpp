#include "editors/typinglimit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTextCursor>
#include <QValidator>

int StoredLength(const QString &text) {
    return int(text.size() + text.count(u'\n'));
}

namespace {

QString PlainSelection(const QTextCursor &cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The longest start of `text` whose stored length fits into `room`.
QString FitInto(const QString &text, int room) {
    int used = 0;
    int count = 0;
    for (QChar c : text) {
        const int width = c == u'\n' ? 2 : 1;
        if (used + width > room)
            break;
        used += width;
        ++count;
    }
    return text.left(count);
}

QString TypedText(const QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return QStringLiteral("\n");
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    const QString text = event->text();
    if (text.isEmpty() || !(text.at(0).isPrint() || text.at(0) == u'\t'))
        return {};
    return text;
}

class TypingLimitValidator : public QValidator {
public:
    TypingLimitValidator(QLineEdit *edit, int limit)
        : QValidator(edit), edit_(edit), limit_(limit) {}

    State validate(QString &input, int &) const override {
        const bool fits = input.size() <= limit_ || input.size() < edit_->text().size();
        return fits ? Acceptable : Invalid;
    }

private:
    QLineEdit *edit_;
    int limit_;
};

} // namespace

LimitedMemo::LimitedMemo(QWidget *parent) : QPlainTextEdit(parent) {}

int LimitedMemo::roomLeft() const {
    return maxLength_ - (storedLength() - StoredLength(PlainSelection(textCursor())));
}

void LimitedMemo::keyPressEvent(QKeyEvent *event) {
    const QString typed = TypedText(event);
    if (maxLength_ > 0 && !typed.isEmpty() && StoredLength(typed) > roomLeft()) {
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void LimitedMemo::insertFromMimeData(const QMimeData *source) {
    if (maxLength_ <= 0 || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString fitting = FitInto(text, roomLeft());
    if (fitting.size() < text.size())
        QApplication::beep();
    if (!fitting.isEmpty())
        insertPlainText(fitting);
}

void SetTypingLimit(QLineEdit *edit, int limit) {
    edit->setValidator(new TypingLimitValidator(edit, limit));
}

void ApplyTypingLimits(QWidget *form) {
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        const QVariant limit = edit->property("typingLimit");
        if (limit.isValid())
            SetTypingLimit(edit, limit.toInt());
    }
}
