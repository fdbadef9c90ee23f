// The submission workflow: stepping through the sites of a category, filling
// the page from the selected profile, logging in, marking a site as done.

#include "main/main.h"

#include "editors/Login.h"
#include "global/clock.h"
#include "global/global.h"
#include "main/forms.h"
#include "ui/application.h"
#include "ui_main.h"
#include "web/browser.h"
#include "web/browserpane.h"
#include "web/formfiller.h"

#include <QPointer>
#include <memory>

namespace {

// Runs the step on the current document once it has been read; a missing
// document ends the command silently. A failure, of a command started by a
// button or by the automation on document completion alike, is shown in an
// error box and the application goes on. done hears how many values the
// page took.
void WithDocument(Browser &browser, std::function<void(HtmlDocument &document)> step,
                  Browser::ApplyCallback done = {}) {
    browser.takeDocument(
        [&browser, step = std::move(step), done = std::move(done)](DocumentSnapshot &snapshot) {
            try {
                HtmlDocument *document = snapshot.html();
                if (!document)
                    return;
                step(*document);
                browser.apply(*document, done);
            } catch (const std::exception &error) {
                ShowException(error);
            }
        });
}

bool ValidSite(int site) {
    return site >= 0 && site < Sites.size();
}

} // namespace

Browser &TForm1::browser() const {
    return *browserPane()->browser();
}

// Moves the selection one row without wrapping round; Go to Site when asked.
void TForm1::StepRow(int delta, bool navigate) {
    const int row = SelectedRow() + delta;
    if (row < 0 || row >= ui->ListBox1->count())
        return;
    ui->ListBox1->setCurrentRow(row);
    ShowSiteInfo(row);
    if (navigate)
        BitBtn1Click();
}

void TForm1::BitBtn1Click() {
    if (ValidSite(SelectedSite()))
        browser().Navigate(Sites[SelectedSite()].url);
}

void TForm1::BitBtn2Click() {
    StepRow(-1, true);
}

void TForm1::BitBtn3Click() {
    StepRow(+1, true);
}

void TForm1::BitBtn7Click() {
    StepRow(-1, false);
}

void TForm1::BitBtn8Click() {
    StepRow(+1, false);
}

void TForm1::ListBox1DblClick() {
    BitBtn1Click();
}

void TForm1::BitBtn4Click() {
    FillFromProfile();
}

void TForm1::BitBtn5Click() {
    FillLoginInfo();
}

void TForm1::FillFromProfile() {
    const int profile = SelectedProfile();
    if (profile < 0)
        return;
    const int site = SelectedSite();
    // The status line tells what was written and which choices still need a hand.
    auto unmatched = std::make_shared<QStringList>();
    QPointer<BrowserPane> pane(browserPane());
    WithDocument(
        browser(),
        [site, profile, unmatched](HtmlDocument &document) {
            if (ValidSite(site) && profile < Profiles.size())
                FillForms(&document, site, profile);
            *unmatched = document.unmatchedChoices();
        },
        [pane, unmatched](int written) {
            if (pane && written >= 0)
                pane->ShowStatus(FillSummary(written, *unmatched));
        });
}

void TForm1::FillLoginInfo() {
    const int site = SelectedSite();
    if (!ValidSite(site) || !Sites[site].login)
        return;
    WithDocument(browser(), [site](HtmlDocument &document) {
        if (!ValidSite(site))
            return;
        const TStringsite &entry = Sites[site];
        if (!entry.username.isEmpty() && !entry.password.isEmpty()) {
            FillLogin(&document, site);
            return;
        }
        Form7->Ask(entry.username, entry.password);
    });
}

void TForm1::BitBtn6Click() {
    const int site = SelectedSite();
    if (!ValidSite(site) || SelectedProfile() < 0)
        return;
    Sites[site].submitted = Today();
    const int row = SelectedRow();
    ShowSiteInfo(row);
    // The row's colour follows the date just set: repaint it now, not at the next redraw.
    ui->ListBox1->update(ui->ListBox1->model()->index(row, 0));
    WriteLog(QStringLiteral("log/") + ui->ComboBox2->currentText());
}

void TForm1::DocumentComplete(bool) {
    if (ui->CheckBox1->isChecked())
        FillFromProfile();
    const int site = SelectedSite();
    if (ui->CheckBox2->isChecked() && ValidSite(site) &&
        browser().LocationURL() == Sites[site].loginurl)
        FillLoginInfo();
}
