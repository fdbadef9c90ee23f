#pragma once

#include "global/types.h"

#include <QDialog>
#include <QPointer>

namespace Ui {
class TForm7;
}
class Browser;

// Asks for the login data of a site when it does not hold both values; OK
// fills the page's login fields, when the page is still at the site's login
// address, and hands the values to its owner to keep (loginTyped).
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    // Shows the dialog holding what the site already knows, for the page in
    // the browser.
    void Ask(const TStringsite &site, Browser *browser);

    void Button1Click(); // OK
    void Button3Click(); // Cancel

signals:
    // OK filled the login page with these values.
    void loginTyped(const TStringsite &site, const QString &username, const QString &password);

private:
    Ui::TForm7 *ui;

    void storeAndClose();
    void refuseMovedPage();

    TStringsite site_;
    QPointer<Browser> browser_;
};
