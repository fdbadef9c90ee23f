#pragma once

#include <QPlainTextEdit>
#include <QString>

class QLineEdit;
class QWidget;

// Length of a multi-line text as stored: a line break counts as two
// characters (carriage return and line feed).
int StoredLength(const QString &text);

// A multi-line box whose limit holds typing and pasting only; text set by
// program (setPlainText) is never cut.
class LimitedMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedMemo(QWidget *parent = nullptr);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int storedLength() const { return StoredLength(toPlainText()); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int roomLeft() const;

    int maxLength_ = 0; // 0: no limit
};

// Holds typing and pasting in a one-line box to `limit` characters (a paste
// keeps as much as fits, with a beep). Unlike
// QLineEdit::setMaxLength, text set by program is kept whole, and a box that
// already holds more can still be shortened.
void SetTypingLimit(QLineEdit *edit, int limit);

// The same for a one-line box or a LimitedMemo.
void SetTypingLimit(QWidget *box, int limit);
