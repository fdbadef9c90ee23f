#pragma once

#include "global/types.h"

#include <QDialog>

namespace Ui {
class TForm7;
}

// Asks for the login data of a site when it does not hold both values; OK
// fills the page's login fields, when the page is still at the site's login
// address, and keeps the values in the site.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    // Shows the dialog holding what the site already knows.
    void Ask(const TStringsite &site);

    void Button1Click(); // OK
    void Button3Click(); // Cancel

protected:
    void showEvent(QShowEvent *event) override; // disables the main window
    void done(int result) override;             // enables it again

private:
    Ui::TForm7 *ui;

    void storeAndClose();
    void refuseMovedPage();

    TStringsite site_;
};
