#pragma once

#include <QDialog>

// Form Parser window: turns a live page into a site definition.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);
};
