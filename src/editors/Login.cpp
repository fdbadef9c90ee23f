#include "editors/Login.h"

#include "editors/mainlock.h"
#include "editors/typinglimit.h"
#include "global/global.h"
#include "main/forms.h"
#include "main/main.h"
#include "ui/application.h"
#include "ui_Login.h"
#include "web/browser.h"
#include "web/browserpane.h"
#include "web/formfiller.h"

#include <QPointer>

TForm7::TForm7(QWidget *parent) : QDialog(parent), ui(new Ui::TForm7) {
    ui->setupUi(this);
    setObjectName("Form7");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(261, 127)));
    // The sites file keeps 30 characters of each; longer typing would be cut
    // without notice at the next save.
    SetTypingLimit(ui->Edit1, LoginTextLimit);
    SetTypingLimit(ui->Edit2, LoginTextLimit);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
}

TForm7::~TForm7() {
    delete ui;
}

void TForm7::showEvent(QShowEvent *event) {
    SetMainWindowEnabled(false);
    QDialog::showEvent(event);
}

void TForm7::done(int result) {
    QDialog::done(result);
    SetMainWindowEnabled(true);
}

void TForm7::Ask(const QString &username, const QString &password) {
    ui->Edit1->setText(username);
    ui->Edit2->setText(password);
    show();
}

void TForm7::Button3Click() {
    reject();
}

// Fills every form's login fields with what was typed, then keeps both values
// in the site. When the page cannot be read the values are not kept and the
// dialog stays open.
void TForm7::Button1Click() {
    const int site = Form1 ? Form1->SelectedSite() : -1;
    Browser *browser = Form1 ? Form1->browserPane()->browser() : nullptr;
    if (!browser || !browser->hasDocument()) {
        storeAndClose(site);
        return;
    }
    ui->Button1->setEnabled(false);
    QPointer<TForm7> self(this);
    browser->takeDocument([self, site, browser](DocumentSnapshot &snapshot) {
        if (!self)
            return;
        self->ui->Button1->setEnabled(true);
        try {
            HtmlDocument *document = snapshot.html();
            if (document && site >= 0 && site < Sites.size()) {
                FillLoginWith(document, Sites[site].userfield, Sites[site].passfield,
                              self->ui->Edit1->text(), self->ui->Edit2->text());
                browser->apply(*document);
            }
        } catch (const std::exception &error) {
            ShowException(error);
            return;
        }
        self->storeAndClose(site);
    });
}

void TForm7::storeAndClose(int site) {
    if (site >= 0 && site < Sites.size()) {
        Sites[site].username = ui->Edit1->text();
        Sites[site].password = ui->Edit2->text();
    }
    accept();
}
