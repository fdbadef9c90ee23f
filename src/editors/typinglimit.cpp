/*
 * Holds typing and pasting to a length limit in text boxes without cutting text set by program. In
 * a LimitedMemo the key and paste overrides measure text with StoredLength and refuse or shorten
 * input against the room left once any selection is replaced. A one-line box gets a validator that
 * refuses growth past the limit, plus an event filter that takes over the Paste key, middle-click
 * and the menu's Paste so that a paste is shortened rather than refused.
 */
#include "editors/typinglimit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTextCursor>
#include <QValidator>

// Example: "ab\ncd" is 5 characters with one break, so its stored length is 6.
int StoredLength(const QString &text) {
    return int(text.size() + text.count(u'\n'));
}

namespace {

// selectedText marks line breaks with the paragraph separator; turning them back into '\n' lets
// StoredLength count them as two.
QString PlainSelection(const QTextCursor &cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

// The longest start of `text` whose stored length fits into `room`.
QString FitInto(const QString &text, int room) {
    // Stops at the first character that does not fit. Example: "a\nb" with room 3 keeps "a\n" (1 +
    // 2 = 3), since 'b' would make 4.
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

// Empty means the key types nothing the limit must hold: Ctrl, Alt or Meta combinations are
// shortcuts, and Backspace, arrows and other non-printing keys pass unchecked.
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
        // The second test accepts any edit that shortens the text, so a box filled beyond the
        // limit can still be cut down.
        const bool fits = input.size() <= limit_ || input.size() < edit_->text().size();
        return fits ? Acceptable : Invalid;
    }

private:
    QLineEdit *edit_;
    int limit_;
};

// Pastes into a one-line box as much as fits and beeps when some is left out,
// as the multi-line boxes do; the validator alone would refuse the whole paste.
class FittingPaste : public QObject {
public:
    FittingPaste(QLineEdit *edit, int limit) : QObject(edit), edit_(edit), limit_(limit) {}

    bool eventFilter(QObject *, QEvent *event) override {
        if (edit_->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            paste(QClipboard::Clipboard);
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton ||
                !QGuiApplication::clipboard()->supportsSelection())
                return false;
            // Deselects first so the middle-click inserts at the cursor instead of replacing the
            // selected text.
            edit_->deselect();
            paste(QClipboard::Selection);
            return true;
        case QEvent::ContextMenu:
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

    void paste(QClipboard::Mode mode) {
        const QString text = QGuiApplication::clipboard()->text(mode);
        // Characters that stay once the selection is replaced. Example: limit 10, a text of 8 with
        // 2 selected keeps 6, so at most 4 pasted characters go in.
        const qsizetype kept = edit_->text().size() - edit_->selectedText().size();
        const QString fitting = text.left(std::max<qsizetype>(0, limit_ - kept));
        if (fitting.size() < text.size())
            QApplication::beep();
        // An empty insert still removes the selection, as a paste that fits nothing would replace
        // it.
        if (!fitting.isEmpty() || edit_->hasSelectedText())
            edit_->insert(fitting);
    }

private:
    // The box's own menu, with its Paste going through paste() above.
    void showMenu(const QPoint &at) {
        QMenu *menu = edit_->createStandardContextMenu();
        // The menu opens without blocking, so it deletes itself when closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Qt names the menu's actions only by their text, which ends in the shortcut.
        const QString pasteKeys =
            '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
        for (QAction *action : menu->actions())
            if (action->text().endsWith(pasteKeys)) {
                // Drops the action's own connections so it pastes only through paste().
                action->disconnect();
                connect(action, &QAction::triggered, this,
                        [this] { paste(QClipboard::Clipboard); });
            }
        menu->popup(at);
    }

    QLineEdit *edit_;
    int limit_;
};

} // namespace

LimitedMemo::LimitedMemo(QWidget *parent) : QPlainTextEdit(parent) {}

int LimitedMemo::roomLeft() const {
    // Example: limit 10, text "ab\ncd" (6) with "b\nc" (4) selected keeps 2, so room is 8.
    return maxLength_ - (storedLength() - StoredLength(PlainSelection(textCursor())));
}

void LimitedMemo::keyPressEvent(QKeyEvent *event) {
    const QString typed = TypedText(event);
    // The refused key is accepted so it does not reach a parent widget.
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
    // A CR left before each line feed would add a third character per break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString fitting = FitInto(text, roomLeft());
    if (fitting.size() < text.size())
        QApplication::beep();
    // When nothing fits, the selection stays as it was.
    if (!fitting.isEmpty())
        insertPlainText(fitting);
}

void SetTypingLimit(QLineEdit *edit, int limit) {
    // Both objects are children of the box and are deleted with it.
    edit->setValidator(new TypingLimitValidator(edit, limit));
    edit->installEventFilter(new FittingPaste(edit, limit));
}

void SetTypingLimit(QWidget *box, int limit) {
    if (auto *memo = qobject_cast<LimitedMemo *>(box))
        memo->setMaxLength(limit);
    else if (auto *edit = qobject_cast<QLineEdit *>(box))
        SetTypingLimit(edit, limit);
}
