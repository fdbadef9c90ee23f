/*
 * Builds the main window and carries it from start to close. The constructor sets up the widgets
 * and button pictures. FormCreate then loads sites, settings and profiles and fills the controls,
 * and only after that does ConnectControls wire the handlers, so selections made while loading run
 * none of them. List rows map to Sites through CategoryView, which SelectedSite and ShowSiteInfo
 * read. closeEvent saves sites, profiles and settings once, empties the global tables and hides
 * the other windows.
 */
#include "main/main.h"

#include "editors/Login.h"
#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/parser.h"
#include "editors/unit9.h"
#include "global/clock.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/report.h"
#include "main/About.h"
#include "main/forms.h"
#include "main/sitelist.h"
#include "main/windowlock.h"
#include "page/pagedocument.h"
#include "ui/opener.h"
#include "ui/pictures.h"
#include "ui/skins.h"
#include "ui_main.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionFrame>
#include <QUrl>

namespace {
// The profile box picks entries only from the list, never by typing.
class NoTypeAhead : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Keys whose text starts with a printable character are swallowed. Arrows, Enter and
            // other keys without text still reach the box, so the list can still be browsed from
            // the keyboard.
            if (!key->text().isEmpty() && key->text().at(0).isPrint())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

QString DateText(const QDate &date) {
    // Weekday and month names come from the system locale, for example "Thu, 22 January 2026" in
    // English.
    return QLocale::system().toString(date, QStringLiteral("ddd, dd MMMM yyyy"));
}

// Keeps a date box wide enough for its longest date (every month and weekday
// name of the system's language) in its current font and look.
class LongestDateRoom : public QObject {
public:
    // The filter is parented to the edit, so it is deleted with it. It fits once now, then again
    // on each font or style change.
    explicit LongestDateRoom(QLineEdit *edit) : QObject(edit), edit_(edit) { fit(); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            fit();
        // Returning false lets the edit handle the change as usual.
        return false;
    }

private:
    void fit() {
        const QFontMetrics metrics(edit_->font());
        int widest = 0;
        // Twelve months times the seven consecutive days 22 to 28 pair every month name with every
        // weekday name, and every month has those days.
        for (int month = 1; month <= 12; ++month)
            for (int day = 22; day <= 28; ++day) // a week: every weekday
                widest =
                    std::max(widest, metrics.horizontalAdvance(DateText(QDate(2026, month, day))));
        QStyleOptionFrame option;
        option.initFrom(edit_);
        // The frame width counts only when the edit draws a frame; the style adds it around the
        // contents.
        option.lineWidth =
            edit_->hasFrame()
                ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit_)
                : 0;
        const QMargins text = edit_->textMargins();
        // QLineEdit keeps two pixels on either side, and one for the cursor.
        const QSize contents(widest + text.left() + text.right() + 2 * 2 + 1, metrics.height());
        // The style turns the text area into the full control width, padding and frame included.
        edit_->setMinimumWidth(edit_->style()
                                   ->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit_)
                                   .width());
    }

    QLineEdit *edit_;
};

// A save that fails must not stop the close; the failure is still shown.
template <typename Step> void RunShowingFailure(Step step) {
    // Only KelvaneError and std::exception are caught; other exception types still propagate.
    try {
        step();
    } catch (const KelvaneError &error) {
        Report(ReportKind::Error, error.message());
    } catch (const std::exception &error) {
        Report(ReportKind::Error, QString::fromLocal8Bit(error.what()));
    }
}

void ReportSkinFailure(const QString &reason) {
    // Skin failures are reported as plain messages, not errors.
    Report(ReportKind::Plain, QStringLiteral("Cannot Load Skins Data ") + reason);
}

void SelectIfExists(QComboBox *box, int index) {
    // An index outside 0..count-1, for example 5 in a box of 3, leaves nothing selected.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}
} // namespace

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(new Ui::TForm1) {
    ui->setupUi(this);
    setObjectName("Form1");
    // The list wrapper must exist before FormCreate, which fills it through ShowCategory.
    siteList_ = std::make_unique<ListBoxSites>(ui->ListBox1);
    lock_ = new WindowLock(this);
    ui->ListBox1->setItemDelegate(new SiteRowDelegate(ui->ListBox1));
    // Each filter is parented to its control, so it is deleted together with it.
    ui->ComboBox2->installEventFilter(new NoTypeAhead(ui->ComboBox2));
    ui->Edit3->installEventFilter(new LongestDateRoom(ui->Edit3));
    // The names are in order, so the box index equals the category number.
    ui->ComboBox3->addItems(CategoryNames());
    const std::pair<QToolButton *, ButtonPicture> pictures[] = {
        {ui->BitBtn1, ButtonPicture::GoToSite},  {ui->BitBtn2, ButtonPicture::PreviousSite},
        {ui->BitBtn3, ButtonPicture::NextSite},  {ui->BitBtn4, ButtonPicture::Fill},
        {ui->BitBtn5, ButtonPicture::FillLogin}, {ui->BitBtn6, ButtonPicture::MarkDone},
        {ui->BitBtn7, ButtonPicture::MoveUp},    {ui->BitBtn8, ButtonPicture::MoveDown}};
    for (const auto &[button, picture] : pictures)
        button->setIcon(ButtonIcon(picture));
    FormCreate();
    ConnectControls();
    SetWorkflowKeys();
}

TForm1::~TForm1() {
    delete ui;
}

void TForm1::FormCreate() {
    LoadSites();
    const IniFile ini;
    const int category = ini.Read(CategorySetting);
    const int siteRow = ini.Read(SiteRowSetting);
    const int profile = ini.Read(ProfileSetting);
    const bool autoLogin = ini.Read(AutoLoginSetting);
    const bool autoFill = ini.Read(AutoFillSetting);
    const int skin = ini.Read(SkinSetting);

    // The category list is filled before the stored row is checked, so the row is tested against
    // that category's row count: a stored 12 with 10 rows selects nothing.
    ShowCategory(category, *siteList_);
    SelectIfExists(ui->ComboBox3, category);
    const bool rowExists = siteRow >= 0 && siteRow < ui->ListBox1->count();
    ui->ListBox1->setCurrentRow(rowExists ? siteRow : -1);
    UpdateSiteCount();
    // The details are shown directly because the selection signal is not connected yet.
    if (rowExists)
        ShowSiteInfo(siteRow);

    LoadProfiles();
    FillProfileBox();
    // The stored profile index is applied only once the box holds the loaded profiles.
    SelectIfExists(ui->ComboBox2, profile);

    ui->CheckBox1->setChecked(autoFill);
    ui->CheckBox2->setChecked(autoLogin);
    ui->CheckBox3->setChecked(ini.Read(FillChoicesSetting));
    // The Form Parser may not exist yet at this point; CreateForms calls this again once it does.
    ApplyFillChoices();
    // Skins come last, and a failure there is reported and leaves the rest of the window as
    // loaded.
    LoadSkins(skin);
}

void TForm1::FillProfileBox() {
    QStringList names;
    // Box index i is profile i in Profiles, which SelectedProfile relies on.
    names.reserve(Profiles.size());
    for (const TStringprofile &entry : Profiles)
        names.append(entry.profilename);
    ui->ComboBox2->clear();
    ui->ComboBox2->addItems(names);
}

void TForm1::LoadSkins(int storedSkin) {
    try {
        ui->ComboBox1->addItems(ListSkins(SkinsFolderName));
        SelectIfExists(ui->ComboBox1, storedSkin);
        // Applies whichever entry ended up current: the stored one, or, when that was out of
        // range, no entry, with an empty name.
        ApplySkin(SkinsFolderName, ui->ComboBox1->currentText());
    } catch (const KelvaneError &error) {
        ReportSkinFailure(error.message());
    } catch (const std::exception &error) {
        ReportSkinFailure(QString::fromLocal8Bit(error.what()));
    }
}

void TForm1::ConnectControls() {
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    const std::pair<QAbstractButton *, void (TForm1::*)()> handlers[] = {
        {ui->BitBtn1, &TForm1::BitBtn1Click},   {ui->BitBtn2, &TForm1::BitBtn2Click},
        {ui->BitBtn3, &TForm1::BitBtn3Click},   {ui->BitBtn4, &TForm1::BitBtn4Click},
        {ui->BitBtn5, &TForm1::BitBtn5Click},   {ui->BitBtn6, &TForm1::BitBtn6Click},
        {ui->BitBtn7, &TForm1::BitBtn7Click},   {ui->BitBtn8, &TForm1::BitBtn8Click},
        {ui->Button4, &TForm1::Button4Click},   {ui->Button5, &TForm1::Button5Click},
        {ui->Button6, &TForm1::Button6Click},   {ui->Button7, &TForm1::Button7Click},
        {ui->Button8, &TForm1::Button8Click},   {ui->Button9, &TForm1::Button9Click},
        {ui->Button10, &TForm1::Button10Click}, {ui->Button11, &TForm1::Button11Click},
        {ui->Button12, &TForm1::Button12Click}};
    for (const auto &[button, handler] : handlers)
        connect(button, &QAbstractButton::clicked, this, handler);
    // activated fires only on a user's choice, not on setCurrentIndex, so choices made in code run
    // none of these handlers.
    connect(ui->ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(ui->ComboBox2, &QComboBox::activated, this, &TForm1::ComboBox2Change);
    connect(ui->ComboBox3, &QComboBox::activated, this, &TForm1::ComboBox3Change);
    // Fires on any selection change, including keyboard moves.
    connect(ui->ListBox1, &QListWidget::itemSelectionChanged, this, &TForm1::ListBox1Click);
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox1DblClick);
    connect(ui->CheckBox3, &QCheckBox::toggled, this, &TForm1::ApplyFillChoices);
    connect(ui->BrowserPane1, &BrowserPane::documentComplete, this,
            [this](bool topLevel) { DocumentComplete(topLevel); });
    // Fields that appear on an already loaded page run the automation for those new fields only.
    connect(ui->BrowserPane1->browser(), &Browser::fieldsAdded, this,
            [this] { RunAutomation(WriteScope::NewFieldsOnly); });
    connect(ui->BrowserPane1->browser(), &Browser::formSent, this, &TForm1::OfferMarkAsDone);
}

void TForm1::ApplyFillChoices() {
    // One listing choice feeds both the browser and, once it exists, the Form Parser window.
    const Listing listing = ListingFor(ui->CheckBox3->isChecked());
    browser().setListing(listing);
    if (Form2)
        Form2->SetListing(listing);
}

int TForm1::SelectedRow() const {
    const QList<QListWidgetItem *> selected = ui->ListBox1->selectedItems();
    // Only a selected item counts; a current row without a selection still gives -1.
    return selected.isEmpty() ? -1 : ui->ListBox1->row(selected.first());
}

int TForm1::SelectedSite() const {
    const int row = SelectedRow();
    // Translates the list row into its Sites index, and a row outside CategoryView gives -1.
    return row >= 0 && row < CategoryView.size() ? CategoryView[row] : -1;
}

int TForm1::SelectedProfile() const {
    return ui->ComboBox2->currentIndex();
}

BrowserPane *TForm1::browserPane() const {
    return ui->BrowserPane1;
}

SiteListControl &TForm1::SiteList() {
    return *siteList_;
}

void TForm1::ShowSiteInfo(int row) {
    if (row < 0 || row >= CategoryView.size())
        return;
    const TStringsite &site = Sites.at(CategoryView[row]);
    // The site number is shown counting from 1, so row 0 reads "1".
    ui->Edit1->setText(QString::number(row + 1));
    ui->Edit2->setText(site.name);
    // The stored day number becomes a date through DateOfDay and is written in the same format the
    // date box's width was measured for.
    ui->Edit3->setText(site.submitted == 0 ? QString() : DateText(DateOfDay(site.submitted)));
    ui->Memo1->setPlainText(site.url);
}

void TForm1::ClearSiteInfo() {
    ui->Edit1->clear();
    ui->Edit2->clear();
    ui->Edit3->clear();
    ui->Memo1->clear();
}

void TForm1::UpdateSiteCount() {
    // Counts the rows of the shown category only, for example "12 Site(s)".
    ui->Label1->setText(QStringLiteral("%1 Site(s)").arg(ui->ListBox1->count()));
}

void TForm1::ListBox1Click() {
    const int row = SelectedRow();
    // A cleared selection leaves the Info panel as it was.
    if (row >= 0)
        ShowSiteInfo(row);
}

void TForm1::ComboBox1Change() {
    try {
        ApplySkin(SkinsFolderName, ui->ComboBox1->currentText());
    } catch (const KelvaneError &error) {
        ReportSkinFailure(error.message());
    }
}

void TForm1::ComboBox2Change() {
    // Reads the log named after the chosen profile, then repaints the list so its rows are drawn
    // again after the read.
    ReadLog(LogPath(ui->ComboBox2->currentText()));
    ui->ListBox1->viewport()->update();
}

void TForm1::ComboBox3Change() {
    ShowCategory(ui->ComboBox3->currentIndex(), *siteList_);
    // Rebuilding removed every row, so the selection and the Info panel are reset to match.
    ui->ListBox1->setCurrentRow(-1);
    ClearSiteInfo();
    UpdateSiteCount();
}

// Without a program for CHM files the guide's HTML pages open in the web browser.
void TForm1::Button1Click() {
    OpenExternal(QUrl::fromLocalFile(QDir::current().absoluteFilePath("Help/help.chm")), [] {
        OpenExternal(QUrl::fromLocalFile(QDir::current().absoluteFilePath("Help/src/index.html")));
        Report(ReportKind::Information,
               QStringLiteral("No program for the help file (Help/help.chm) is installed. "
                              "Install a CHM viewer (sudo apt-get install xchm) to read it; "
                              "the guide opens in your web browser instead."));
    });
}

void TForm1::Button2Click() {
    // The single About box is reused: it is shown if hidden, then brought to the front and given
    // focus.
    Form3->show();
    Form3->raise();
    Form3->activateWindow();
}

void TForm1::Button3Click() {
    OpenExternal(QUrl(GetLink("affiliate")));
}

void TForm1::SaveSettings() {
    try {
        IniFile ini;
        ini.Write(CategorySetting, ui->ComboBox3->currentIndex());
        // The row is saved relative to the shown category, which FormCreate restores before it.
        ini.Write(SiteRowSetting, SelectedRow());
        ini.Write(ProfileSetting, ui->ComboBox2->currentIndex());
        ini.Write(AutoFillSetting, ui->CheckBox1->isChecked());
        ini.Write(AutoLoginSetting, ui->CheckBox2->isChecked());
        ini.Write(FillChoicesSetting, ui->CheckBox3->isChecked());
        ini.Write(SkinSetting, ui->ComboBox1->currentIndex());
    } catch (const KelvaneError &error) {
        // A failed write is reported and does not stop the close.
        Report(ReportKind::Error,
               QStringLiteral("Cannot save configuration file. ") + error.message());
    }
}

// Closing the main window ends the program: the other windows go with it.
void TForm1::closeEvent(QCloseEvent *event) {
    // The tables are empty after the first close: saving again would wipe the files.
    if (closed_) {
        event->accept();
        return;
    }
    closed_ = true;
    // Each save runs on its own, so a failing site save still lets the profiles and settings be
    // saved.
    RunShowingFailure(SaveSites);
    RunShowingFailure(SaveProfiles);
    SaveSettings();
    // The tables are emptied only after every save has run.
    ui->ListBox1->clear();
    Sites.clear();
    CategoryView.clear();
    Profiles.clear();
    // Windows not yet created are skipped.
    const QList<QWidget *> others = {Form2, Form3, Form5, Form6, Form7, Form9};
    for (QWidget *other : others)
        if (other)
            other->hide();
    event->accept();
}
