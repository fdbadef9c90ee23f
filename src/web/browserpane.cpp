/*
 * Connects the toolbar buttons to the Browser and turns the Browser's signals into the pane's
 * status label, progress bar, address box and back/forward button states. Navigate-complete,
 * in-place address changes and document-complete are passed on as the pane's own signals for the
 * windows that host it. The progress bar shows at the start of a load at ProgressStart, grows with
 * each completed frame, and jumps to 100 and hides when the top-level document completes. Refusals
 * and Stop also hide it and reset it for the next load.
 */
#include "web/browserpane.h"

#include "global/global.h"
#include "global/report.h"
#include "ui_browserpane.h"
#include "web/browser.h"

#include <QFile>
#include <QIcon>
#include <QStyle>

namespace {
// Each completed frame adds ProgressFrameStep while the bar is below ProgressFrameLimit: 5, 15, …
// 75, then 85, where it stays, so only the top-level completion reaches 100.
constexpr int ProgressStart = 5;
constexpr int ProgressFrameStep = 10;
constexpr int ProgressFrameLimit = 85;
} // namespace

BrowserPane::BrowserPane(QWidget *parent) : QWidget(parent), ui(new Ui::BrowserPane) {
    ui->setupUi(this);
    // The Browser is a child of the pane and goes with it; it drives the view placed in the form.
    browser_ = new Browser(ui->WebBrowser1, this);
    setIcons();

    connect(ui->SpeedButton1, &QToolButton::clicked, this, &BrowserPane::SpeedButton1Click);
    connect(ui->SpeedButton2, &QToolButton::clicked, this, &BrowserPane::SpeedButton2Click);
    connect(ui->SpeedButton3, &QToolButton::clicked, this, &BrowserPane::SpeedButton3Click);
    connect(ui->SpeedButton4, &QToolButton::clicked, this, &BrowserPane::SpeedButton4Click);
    connect(ui->SpeedButton5, &QToolButton::clicked, this, &BrowserPane::SpeedButton5Click);
    connect(ui->SpeedButton8, &QToolButton::clicked, this, &BrowserPane::SpeedButton8Click);

    connect(browser_, &Browser::beforeNavigate, this, &BrowserPane::WebBrowser1BeforeNavigate2);
    connect(browser_, &Browser::navigateComplete, this, &BrowserPane::WebBrowser1NavigateComplete2);
    connect(browser_, &Browser::addressChanged, this, &BrowserPane::AddressChangedInPlace);
    connect(browser_, &Browser::loadRefused, this, &BrowserPane::LoadRefused);
    connect(browser_, &Browser::documentComplete, this, &BrowserPane::WebBrowser1DocumentComplete);
    connect(browser_, &Browser::commandStateChange, this,
            &BrowserPane::WebBrowser1CommandStateChange);
    // Long addresses are cut to Shown characters: a 100-character address becomes its first 57
    // characters plus "...", 60 in all.
    connect(browser_, &Browser::newWindowRefused, this, [this](const QUrl &url) {
        constexpr int Shown = 60;
        QString address = url.toDisplayString();
        if (address.size() > Shown)
            address = address.left(Shown - 3) + QStringLiteral("...");
        ShowStatus(QStringLiteral("New window blocked: this page may not open %1").arg(address));
    });
}

// The widgets set up by setupUi are children of this pane; only the generated ui object is deleted
// here.
BrowserPane::~BrowserPane() {
    delete ui;
}

QWebEngineView *BrowserPane::view() const {
    return ui->WebBrowser1;
}

void BrowserPane::setAddressVisible(bool visible) {
    ui->AddressLabel->setVisible(visible);
    ui->AddressEdit->setVisible(visible);
    // Without the stretching address box the buttons keep to the left.
    ui->paneLayout->setAlignment(ui->toolbarLayout, visible ? Qt::Alignment() : Qt::AlignLeft);
}

void BrowserPane::setIcons() {
    // Vector icons from the application's resources (src/ui/icons.qrc); the
    // style's own pictures where the pane is used without them.
    const struct {
        QToolButton *button;
        const char *icon;
        QStyle::StandardPixmap fallback;
    } icons[] = {
        {ui->SpeedButton1, ":/icons/go-home.svg", QStyle::SP_DirHomeIcon},
        {ui->SpeedButton2, ":/icons/go-previous.svg", QStyle::SP_ArrowBack},
        {ui->SpeedButton3, ":/icons/go-next.svg", QStyle::SP_ArrowForward},
        {ui->SpeedButton4, ":/icons/view-refresh.svg", QStyle::SP_BrowserReload},
        {ui->SpeedButton5, ":/icons/process-stop.svg", QStyle::SP_BrowserStop},
        {ui->SpeedButton8, ":/icons/edit-clear-all.svg", QStyle::SP_TrashIcon},
    };
    // A missing resource file falls back to the style's standard icon; every button gets the same
    // icon and fixed button size, whichever source was used.
    for (const auto &entry : icons) {
        const QString path = QString::fromLatin1(entry.icon);
        entry.button->setIcon(QFile::exists(path) ? QIcon(path)
                                                  : style()->standardIcon(entry.fallback));
        entry.button->setIconSize(QSize(16, 16));
        entry.button->setFixedSize(23, 22);
    }
}

void BrowserPane::ShowStatus(const QString &text) {
    ui->Label2->setText(text);
}

void BrowserPane::ShowOffer(const QString &text) {
    ui->OfferLabel->setText(text);
    ui->OfferLabel->setVisible(!text.isEmpty());
}

void BrowserPane::SpeedButton1Click() {
    browser_->Navigate(GetLink(QStringLiteral("home")));
}

void BrowserPane::SpeedButton2Click() {
    browser_->GoBack();
}

void BrowserPane::SpeedButton3Click() {
    browser_->GoForward();
}

void BrowserPane::SpeedButton4Click() {
    // Reload navigates again to whatever the address box holds, edited or not; an empty box does
    // nothing.
    if (!ui->AddressEdit->text().isEmpty())
        browser_->Navigate(ui->AddressEdit->text());
}

void BrowserPane::SpeedButton5Click() {
    browser_->Stop();
    ShowStatus(QStringLiteral("Stopped"));
    HideProgress();
}

void BrowserPane::HideProgress() {
    ui->ProgressBar1->hide();
    // Reset while hidden so the next load shows from ProgressStart rather than the last value.
    ui->ProgressBar1->setValue(ProgressStart);
}

void BrowserPane::SpeedButton8Click() {
    Browser::ClearCache();
    Report(ReportKind::Information, QStringLiteral("IE Cache has been deleted"));
}

void BrowserPane::WebBrowser1BeforeNavigate2() {
    ui->Label2->setText(QStringLiteral("Page Loading..."));
    ui->ProgressBar1->show();
}

void BrowserPane::WebBrowser1NavigateComplete2(const QString &url) {
    ui->AddressEdit->setText(url);
    // Only a new address restarts the bar; a second navigate-complete for the same address keeps
    // the progress frames have already added.
    if (url != lasturl_)
        ui->ProgressBar1->setValue(ProgressStart);
    lasturl_ = url;
    emit navigateComplete(url);
}

// A # link or the page's history calls: the address box follows, the page
// and its progress stay as they are.
void BrowserPane::AddressChangedInPlace(const QString &url) {
    ui->AddressEdit->setText(url);
    lasturl_ = url;
    emit addressChanged(url);
}

void BrowserPane::LoadRefused(const QString &reason) {
    ShowStatus(reason);
    HideProgress();
}

void BrowserPane::WebBrowser1DocumentComplete(bool topLevel, const QString &frameName,
                                              bool nameKnown) {
    // The signal is emitted first and directly connected slots run inside this call, so a failure
    // they throw is caught here, shown in an error box, and the status and progress updates below
    // still happen.
    try {
        emit documentComplete(topLevel, frameName);
    } catch (const KelvaneError &error) {
        Browser::reportFailure(error.message());
    } catch (const std::exception &error) {
        Browser::reportFailure(QString::fromLocal8Bit(error.what()));
    }
    // HideProgress right after setting 100 also puts the bar back to ProgressStart for the next
    // load.
    if (topLevel) {
        ui->ProgressBar1->setValue(100);
        HideProgress();
        ShowStatus(QStringLiteral("Done"));
        return;
    }
    ui->Label2->setText(nameKnown ? QStringLiteral("Frame \"%1\" was loaded....").arg(frameName)
                                  : QStringLiteral("Loading Frames..."));
    if (ui->ProgressBar1->value() < ProgressFrameLimit)
        ui->ProgressBar1->setValue(ui->ProgressBar1->value() + ProgressFrameStep);
}

void BrowserPane::WebBrowser1CommandStateChange(int command, bool enable) {
    // Command 1 enables Next (forward) and command 2 enables Back; other numbers are ignored.
    if (command == 1)
        ui->SpeedButton3->setEnabled(enable);
    else if (command == 2)
        ui->SpeedButton2->setEnabled(enable);
}
