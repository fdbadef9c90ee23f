#pragma once

#include <QDialog>

// A site's field and value lists as a two-column table.
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget *parent = nullptr);
};
