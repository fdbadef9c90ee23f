#include "editors/Login.h"

#include "editors/typinglimit.h"
#include "global/global.h"
#include "global/records.h"
#include "global/report.h"
#include "page/formfiller.h"
#include "ui/application.h"
#include "ui_Login.h"
#include "web/browser.h"

TForm7::TForm7(QWidget *parent) : QDialog(parent), ui(new Ui::TForm7) {
    ui->setupUi(this);
    setObjectName("Form7");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(sizeHint().expandedTo(QSize(261, 127)));
    // Longer typing would be cut without notice at the next save.
    SetTypingLimit(ui->Edit1, StoredWidth<&TSiteFileRecord::username>);
    SetTypingLimit(ui->Edit2, StoredWidth<&TSiteFileRecord::password>);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
}

TForm7::~TForm7() {
    delete ui;
}

void TForm7::Ask(const TStringsite &site, Browser *browser) {
    site_ = site;
    browser_ = browser;
    ui->Edit1->setText(site.username);
    ui->Edit2->setText(site.password);
    show();
}

void TForm7::Button3Click() {
    reject();
}

// Fills every form's login fields with what was typed, then keeps both values
// in the site. A page that has left the site's login address gets nothing,
// and nothing is kept. When the page cannot be read the values are not kept
// and the dialog stays open.
void TForm7::Button1Click() {
    Browser *browser = browser_;
    if (!browser || !IsLoginPageOf(site_, browser->LocationURL())) {
        refuseMovedPage();
        return;
    }
    ui->Button1->setEnabled(false);
    QPointer<TForm7> self(this);
    browser->takeDocument([self, browser](DocumentSnapshot &snapshot) {
        if (!self)
            return;
        self->ui->Button1->setEnabled(true);
        try {
            HtmlDocument *document = snapshot.html();
            if (!document) {
                self->storeAndClose();
                return;
            }
            if (!IsLoginPageOf(self->site_, browser->LocationURL())) {
                self->refuseMovedPage();
                return;
            }
            FillLoginWith(document, self->site_.userfield, self->site_.passfield,
                          self->ui->Edit1->text(), self->ui->Edit2->text());
            // -1: the page was replaced between the reading and the writing.
            browser->apply(*document, [self](const WriteOutcome &outcome) {
                if (!self)
                    return;
                if (outcome.written < 0)
                    self->refuseMovedPage();
                else
                    self->storeAndClose();
            });
        } catch (const std::exception &error) {
            ShowException(error);
        }
    });
}

void TForm7::refuseMovedPage() {
    Report(ReportKind::Warning,
           QStringLiteral("The page has moved to another address; nothing was filled."));
    reject();
}

void TForm7::storeAndClose() {
    emit loginTyped(site_, ui->Edit1->text(), ui->Edit2->text());
    accept();
}
