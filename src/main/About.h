#pragma once

#include <QDialog>

// About box: borderless, rounded, translucent.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget *parent = nullptr);
};
