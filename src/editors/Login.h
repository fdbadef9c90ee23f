#pragma once

#include <QDialog>

namespace Ui {
class TForm7;
}

// Asks for the login data of the selected site when it does not hold both
// values; OK fills the page's login fields and keeps the values in the site.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget *parent = nullptr);
    ~TForm7() override;

    // Shows the dialog holding what the site already knows.
    void Ask(const QString &username, const QString &password);

    // Longest user name or password the sites file keeps.
    static constexpr int LoginTextLimit = 30;

    void Button1Click(); // OK
    void Button3Click(); // Cancel

protected:
    void showEvent(QShowEvent *event) override; // disables the main window
    void done(int result) override;             // enables it again

private:
    Ui::TForm7 *ui;

    void storeAndClose(int site);
};
