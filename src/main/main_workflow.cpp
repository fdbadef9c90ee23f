// The submission workflow: stepping through the sites of a category, filling
// the page from the selected profile, logging in, marking a site as done.

#include "main/main.h"

#include "editors/Login.h"
#include "global/clock.h"
#include "global/domainkey.h"
#include "global/global.h"
#include "global/report.h"
#include "main/forms.h"
#include "page/fieldfocus.h"
#include "page/formfiller.h"
#include "ui/application.h"
#include "ui_main.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QKeySequence>
#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Runs the step on the current document once it has been read and applies
// what it planned; a missing document ends the command silently. A failure,
// of a command started by a button or by the automation alike, is shown in
// an error box and the application goes on. done hears what the page took of
// how many values planned to be written at once.
void WithDocument(Browser &browser, WriteScope scope, const SnapshotReading &reading,
                  std::function<void(HtmlDocument &document)> step,
                  std::function<void(const WriteOutcome &outcome, int planned)> done = {}) {
    browser.takeDocument(
        [&browser, scope, step = std::move(step),
         done = std::move(done)](DocumentSnapshot &snapshot) {
            try {
                HtmlDocument *document = snapshot.html();
                if (!document)
                    return;
                step(*document);
                const int planned = document->immediateWrites();
                browser.apply(
                    *document,
                    [done, planned](const WriteOutcome &outcome) {
                        if (done)
                            done(outcome, planned);
                    },
                    scope);
            } catch (const std::exception &error) {
                ShowException(error);
            }
        },
        reading);
}

// What a fill came to: refused for the page (no status of its own), or which
// choices it left for the user (none matched, or several) and which of the
// site's fields the page does not have.
struct ProfileFill {
    bool refused = false;
    QStringList unmatched;
    QStringList ambiguous;
    QStringList missing;
};

// The site's fields the page lacks, named after a full fill only: the fill of
// late fields comes while a page is still changing.
QStringList MissingOnFullFill(WriteScope scope, const HtmlDocument &document,
                              const QStringList &fields) {
    return scope == WriteScope::AllFields ? MissingFields(document, fields) : QStringList();
}

// The status line after a fill: for a full fill the page changed under, how
// much of it landed; else, with a profile's fill (choices set), what was
// written and which choices still need a hand once the lists that awaited
// their options have them. Empty: the line stays.
QString FillStatus(WriteScope scope, const WriteOutcome &outcome, int planned,
                   const ProfileFill *choices) {
    if (scope == WriteScope::AllFields && outcome.written < planned)
        return QStringLiteral("Page changed while filling: %1 of %2 fields written; press Fill "
                              "again")
            .arg(std::max(outcome.written, 0))
            .arg(planned);
    const int written = outcome.total();
    if (!choices || choices->refused || (scope == WriteScope::NewFieldsOnly && written <= 0))
        return QString();
    QStringList unmatched = choices->unmatched;
    QStringList ambiguous = choices->ambiguous + outcome.ambiguousLate;
    for (const QString &key : outcome.matchedLate + outcome.ambiguousLate)
        unmatched.removeAll(key);
    ambiguous.removeDuplicates();
    return FillSummary(written, unmatched, ambiguous, choices->missing);
}

// The done of a fill: its status on the pane's status line. choices, when
// given, is filled in by the plan.
std::function<void(const WriteOutcome &, int)>
ReportFill(BrowserPane *pane, WriteScope scope, std::shared_ptr<ProfileFill> choices = {}) {
    return [pane = QPointer<BrowserPane>(pane), scope, choices](const WriteOutcome &outcome,
                                                                int planned) {
        const QString status = FillStatus(scope, outcome, planned, choices.get());
        if (pane && !status.isEmpty())
            pane->ShowStatus(status);
    };
}

bool ValidSite(int site) {
    return site >= 0 && site < Sites.size();
}

const QString NoSiteShown =
    QStringLiteral("Not filled: no site was chosen when this page was opened");

} // namespace

Browser &TForm1::browser() const {
    return *browserPane()->browser();
}

// The workflow's keys work wherever the focus is in the window, the page
// included; each button's tool tip names its key.
void TForm1::SetWorkflowKeys() {
    const std::pair<QAbstractButton *, QKeyCombination> keys[] = {
        {ui->BitBtn1, Qt::CTRL | Qt::Key_G},
        {ui->BitBtn2, Qt::CTRL | Qt::Key_PageUp},
        {ui->BitBtn3, Qt::CTRL | Qt::Key_PageDown},
        {ui->BitBtn4, Qt::CTRL | Qt::Key_Return},
        {ui->BitBtn5, Qt::CTRL | Qt::SHIFT | Qt::Key_L},
        {ui->BitBtn6, Qt::CTRL | Qt::Key_D}};
    QList<QKeySequence> windowKeys;
    for (const auto &[button, key] : keys) {
        button->setShortcut(key);
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            button->toolTip(), button->shortcut().toString(QKeySequence::NativeText)));
        windowKeys.append(button->shortcut());
    }
    browser().setWindowKeys(windowKeys);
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
    if (!ValidSite(SelectedSite()))
        return;
    BindShownSite();
    browser().Navigate(shownSite_->url);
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
    FillFromProfile(WriteScope::AllFields, false);
}

void TForm1::BitBtn5Click() {
    FillLoginInfo(WriteScope::AllFields, false);
}

// Taken when the site's page is opened, so a site deleted, moved or selected
// meanwhile cannot swap another site's data into this page or the pages the
// user reaches from it.
void TForm1::BindShownSite() {
    browserPane()->ShowOffer(QString());
    const int site = SelectedSite();
    shownSite_ = ValidSite(site) ? std::optional<TStringsite>(Sites[site]) : std::nullopt;
}

// Profile data stays with the site's own domain: Auto Fill leaves a page of
// another domain alone, Fill asks once per page load.
bool TForm1::MayFillWithProfile(const HtmlDocument &document, const TStringsite &site,
                                WriteScope scope, bool automatic) {
    const QString page = HostKeyOf(document.url);
    const QString own = HostKeyOf(site.url);
    if (page == own)
        return true;
    if (!automatic && otherDomainAnswer_.first != document.token) {
        const QString question = QStringLiteral("This page is on %1, not on the site's address "
                                                "%2. Fill it with the profile's data?")
                                     .arg(page, own);
        otherDomainAnswer_ = {document.token, Report(ReportKind::Confirmation, question)};
    }
    const bool allowed = !automatic && otherDomainAnswer_.second;
    if (!allowed && scope == WriteScope::AllFields)
        browserPane()->ShowStatus(
            QStringLiteral("Not filled: this page is on %1, not on the site's address %2")
                .arg(page, own));
    return allowed;
}

void TForm1::FillFromProfile(WriteScope scope, bool automatic) {
    const int profile = SelectedProfile();
    if (profile < 0)
        return;
    if (!shownSite_) {
        browserPane()->ShowStatus(NoSiteShown);
        return;
    }
    // The status line tells what was written and which choices still need a hand.
    auto choices = std::make_shared<ProfileFill>();
    auto focus = std::make_shared<FieldFocus>();
    const int load = browser().loadCount();
    // No facts for suggestions, and only the options of the lists the site writes.
    WithDocument(
        browser(), scope, SnapshotReading{false, SplitList(shownSite_->field)},
        [this, site = *shownSite_, profile, scope, automatic, choices,
         focus](HtmlDocument &document) {
            if (!MayFillWithProfile(document, site, scope, automatic)) {
                choices->refused = true;
                return;
            }
            if (profile < Profiles.size())
                FillForms(&document, site, profile);
            *choices = {false, document.unmatchedChoices(), document.ambiguousChoices(),
                        MissingOnFullFill(scope, document, SplitList(site.field))};
            *focus = FocusAfterFill(document);
        },
        [report = ReportFill(browserPane(), scope, choices), self = QPointer<TForm1>(this), load,
         focus](const WriteOutcome &outcome, int planned) {
            report(outcome, planned);
            if (self && outcome.total() > 0)
                self->FillWrote(load, *focus);
        });
}

// The user types next where the fill left a field empty; a form sent from
// this page is then offered to be marked as done.
void TForm1::FillWrote(int load, const FieldFocus &focus) {
    filledLoad_ = load;
    browser().focusEmptyField(focus);
}

// Only offered: the user may have sent the form for another reason, or the
// site may turn it down.
void TForm1::OfferMarkAsDone(int sentFromLoad) {
    if (sentFromLoad != filledLoad_ || !shownSite_)
        return;
    browserPane()->ShowOffer(
        QStringLiteral("Form sent for %1. Mark as Done (%2)")
            .arg(shownSite_->name, ui->BitBtn6->shortcut().toString(QKeySequence::NativeText)));
}

// Login data goes only into the site's own login address; Auto Login asks for
// missing data once per page load, never over a dialog already shown, and not
// for fields that came late (it would wipe what the user is typing into it).
void TForm1::FillLoginInfo(WriteScope scope, bool automatic) {
    if (!shownSite_) {
        browserPane()->ShowStatus(NoSiteShown);
        return;
    }
    if (!shownSite_->login)
        return;
    const int load = browser().loadCount();
    // Only a fill that wrote the login data says so on the status line.
    auto outcome = std::make_shared<ProfileFill>(ProfileFill{true});
    // Login data goes into text fields: no list's options are read.
    WithDocument(
        browser(), scope, SnapshotReading{false, QStringList()},
        [this, site = *shownSite_, scope, automatic, load, outcome](HtmlDocument &document) {
            if (!IsLoginPageOf(site, browser().LocationURL())) {
                browserPane()->ShowStatus(
                    QStringLiteral("Login data not filled: this page is not the login page of %1")
                        .arg(site.name));
                return;
            }
            if (!site.username.isEmpty() && !site.password.isEmpty()) {
                if (FillLogin(&document, site) > 0)
                    browserPane()->ShowStatus(
                        QStringLiteral("Password not filled: its form sends to another site"));
                else
                    *outcome = {
                        false,
                        {},
                        {},
                        MissingOnFullFill(scope, document, {site.userfield, site.passfield})};
                return;
            }
            if (scope == WriteScope::NewFieldsOnly || Form7->isVisible() ||
                (automatic && askedLoad_ == load))
                return;
            askedLoad_ = load;
            Form7->Ask(site, &browser());
        },
        ReportFill(browserPane(), scope, outcome));
}

void TForm1::StoreLogin(const TStringsite &site, const QString &username, const QString &password) {
    const auto same = [&site](const TStringsite &other) {
        return other.url == site.url && other.loginurl == site.loginurl &&
               other.userfield == site.userfield && other.passfield == site.passfield;
    };
    for (TStringsite &entry : Sites)
        if (same(entry)) {
            entry.username = username;
            entry.password = password;
            break;
        }
    if (shownSite_ && same(*shownSite_)) {
        shownSite_->username = username;
        shownSite_->password = password;
    }
}

void TForm1::BitBtn6Click() {
    const int site = SelectedSite();
    if (!ValidSite(site) || SelectedProfile() < 0)
        return;
    Sites[site].submitted = Today();
    browserPane()->ShowOffer(QString());
    const int row = SelectedRow();
    ShowSiteInfo(row);
    // The row's colour follows the date just set: repaint it now, not at the next redraw.
    ui->ListBox1->update(ui->ListBox1->model()->index(row, 0));
    WriteLog(LogPath(ui->ComboBox2->currentText()));
}

// A frame's load brings at most new fields: the page's own fields keep what
// was written or corrected in them. While the page itself loads, its
// completion fills them all.
void TForm1::DocumentComplete(bool topLevel) {
    if (topLevel)
        RunAutomation(WriteScope::AllFields);
    else if (!browser().isLoading())
        RunAutomation(WriteScope::NewFieldsOnly);
}

// Auto Fill and Auto Login: on a completed document every field, on fields
// that came late only those not written nor typed into before.
void TForm1::RunAutomation(WriteScope scope) {
    if (ui->CheckBox1->isChecked())
        FillFromProfile(scope, true);
    if (ui->CheckBox2->isChecked() && shownSite_ &&
        IsLoginPageOf(*shownSite_, browser().LocationURL()))
        FillLoginInfo(scope, true);
}
