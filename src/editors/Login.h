#pragma once

#include <QDialog>

// Asks for a site's missing login data.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
};
