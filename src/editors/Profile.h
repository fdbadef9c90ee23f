#pragma once

#include <QDialog>

// Profile editor; its caption ("Add Profile" / "Edit Profile") is its mode.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
};
