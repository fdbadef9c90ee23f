#pragma once

#include <QDialog>

namespace Ui {
class TForm3;
}
class QLabel;

// About box: borderless, rounded, translucent; links turn red under the
// mouse and blue again over the background picture.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    void Label2Click(); // home link
    void Label3Click(); // Close

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Ui::TForm3 *ui;

    void SetLinkColour(QLabel *link, const QColor &colour);
};
