#include "main.h"

#include "Profile.h"
#include "Site.h"
#include "datafiles.h"
#include "forms.h"
#include "global.h"
#include "report.h"
#include "ui_Profile.h"
#include "ui_Site.h"
#include "ui_main.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

constexpr qint64 SiteRecordSize = 2800;
constexpr qint64 ProfileRecordSize = 17291;
constexpr int SavePauseMs = 1000;

QString LogBase(const QString &profileName) {
    return QStringLiteral("log/") + profileName;
}

// The small fixed dialogs of "Back Up" and "Restore": two buttons, one under
// the other; a click closes the dialog and runs the button's action.
QDialog *TwoButtonDialog(QWidget *owner, const QString &name, const QString &caption,
                         const QString &upper, const std::function<void()> &upperAction,
                         const QString &lower, const std::function<void()> &lowerAction) {
    if (auto *existing = owner->findChild<QDialog *>(name))
        return existing;
    auto *dialog = new QDialog(owner);
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFixedSize(169, 74);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(10, 10, 11, 10);
    layout->setSpacing(4);
    const QList<std::pair<QString, std::function<void()>>> buttons = {{upper, upperAction},
                                                                      {lower, lowerAction}};
    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(buttons[i].first, dialog);
        button->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        button->setFixedSize(148, 25);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, action = buttons[i].second] {
                             dialog->accept();
                             action();
                         });
        layout->addWidget(button);
    }
    return dialog;
}

// The editors open in the middle of the screen, whatever the main window's place.
void ShowOnScreenCentre(QWidget *editor) {
    if (const QScreen *screen = editor->screen())
        editor->move(screen->availableGeometry().center() - editor->rect().center());
    editor->show();
}

void ShowCentredOver(QDialog *dialog, QWidget *owner) {
    dialog->move(owner->geometry().center() - dialog->rect().center());
    dialog->open();
}

// A data file is a whole number of fixed records with no header.
bool HoldsWholeRecords(const QString &path, qint64 recordSize, const QString &what) {
    const qint64 size = QFileInfo(path).size();
    if (size % recordSize == 0)
        return true;
    Report(ReportKind::Error,
           QStringLiteral("\"%1\" is not a %2 file: its size (%3 bytes) is not a whole number "
                          "of %4-byte records. Nothing was restored.")
               .arg(QFileInfo(path).fileName(), what)
               .arg(size)
               .arg(recordSize));
    return false;
}

void BackUpSites() {
    const QString path =
        CurrentReporter().pickFile(FilePick::Save, QStringLiteral("Back Up Sites Data"),
                                   QStringLiteral("Sites data (*.qsf);;All files (*)"));
    if (path.isEmpty())
        return;
    const FileOutcome outcome = SaveSitesFile(path, Sites);
    if (!outcome.ok)
        Report(ReportKind::Error, QStringLiteral("Cannot back up sites data. ") + outcome.error);
}

void BackUpProfiles() {
    const QString path =
        CurrentReporter().pickFile(FilePick::Save, QStringLiteral("Back Up Profiles Data"),
                                   QStringLiteral("Profiles data (*.qpf);;All files (*)"));
    if (path.isEmpty())
        return;
    const FileOutcome outcome = SaveProfilesFile(path, Profiles);
    if (!outcome.ok)
        Report(ReportKind::Error, QStringLiteral("Cannot back up profiles data. ") + outcome.error);
}

void RestoreSites(TForm1 &main) {
    const QString path =
        CurrentReporter().pickFile(FilePick::Open, QStringLiteral("Restore Sites Data"),
                                   QStringLiteral("Sites data (*.qsf);;All files (*)"));
    if (path.isEmpty() || !HoldsWholeRecords(path, SiteRecordSize, QStringLiteral("sites data")))
        return;
    QList<TStringsite> restored;
    const FileOutcome outcome = LoadSitesFile(path, restored);
    if (!outcome.ok) {
        Report(ReportKind::Error, QStringLiteral("Cannot restore sites data. ") + outcome.error);
        return;
    }
    Sites = restored;
    SaveSites();
    main.ComboBox3Change();
    if (main.SelectedProfile() >= 0)
        main.ComboBox2Change();
}

void RestoreProfiles(TForm1 &main) {
    const QString path =
        CurrentReporter().pickFile(FilePick::Open, QStringLiteral("Restore Profiles Data"),
                                   QStringLiteral("Profiles data (*.qpf);;All files (*)"));
    if (path.isEmpty() ||
        !HoldsWholeRecords(path, ProfileRecordSize, QStringLiteral("profiles data")))
        return;
    QList<TStringprofile> restored;
    const FileOutcome outcome = LoadProfilesFile(path, restored);
    if (!outcome.ok) {
        Report(ReportKind::Error, QStringLiteral("Cannot restore profiles data. ") + outcome.error);
        return;
    }
    Profiles = restored;
    SaveProfiles();
    const int previous = main.SelectedProfile();
    QComboBox *box = main.ui->ComboBox2;
    box->clear();
    for (const TStringprofile &profile : Profiles)
        box->addItem(profile.profilename);
    const int count = box->count();
    box->setCurrentIndex(previous >= 0 && previous < count ? previous : (count > 0 ? 0 : -1));
    main.ComboBox2Change();
}

} // namespace

void TForm1::Button7Click() {
    Ui::TForm5 *site = Form5->ui;
    Form5->setWindowTitle(QStringLiteral("Add Site"));
    site->Edit1->clear();
    site->Edit2->setText(QStringLiteral("http://"));
    site->Edit8->setText(QStringLiteral("0"));
    site->Memo1->clear();
    site->Memo2->clear();
    site->ComboBox1->setCurrentIndex(ui->ComboBox3->currentIndex());
    site->CheckBox1->setChecked(false);
    ShowOnScreenCentre(Form5);
}

void TForm1::Button8Click() {
    const int index = SelectedSite();
    if (index < 0) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    const TStringsite &s = Sites.at(index);
    Ui::TForm5 *site = Form5->ui;
    Form5->setWindowTitle(QStringLiteral("Edit Site"));
    site->Edit1->setText(s.name);
    site->Edit2->setText(s.url);
    site->ComboBox1->setCurrentIndex(s.category);
    site->Edit8->setText(QString::number(s.period));
    site->Memo1->setPlainText(s.field);
    site->Memo2->setPlainText(s.value);
    // The check box first: checking it puts "http://" into Login URL.
    site->CheckBox1->setChecked(s.login);
    if (s.login) {
        site->Edit5->setText(s.userfield);
        site->Edit6->setText(s.passfield);
        site->Edit3->setText(s.username);
        site->Edit4->setText(s.password);
        site->Edit7->setText(s.loginurl);
    }
    ShowOnScreenCentre(Form5);
}

void TForm1::Button9Click() {
    const int row = SelectedRow();
    const int index = SelectedSite();
    if (index < 0) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    const QString question =
        QStringLiteral("Are You Sure to Delete Site \"%1 \"?").arg(ui->ListBox1->item(row)->text());
    if (!Report(ReportKind::Confirmation, question))
        return;
    for (int i = 0; i < ui->ComboBox2->count(); ++i)
        RemoveFromLog(LogBase(ui->ComboBox2->itemText(i)), Sites.at(index).url);
    DeleteSite(index);
    ShrinkCategoryView(row, ShrinkMode::Delete);
    delete ui->ListBox1->takeItem(row);
    const int count = ui->ListBox1->count();
    ui->ListBox1->setCurrentRow(count == row ? row - 1 : row);
    UpdateSiteCount();
    if (SelectedRow() >= 0)
        ShowSiteInfo(SelectedRow());
    else
        ClearSiteInfo();
}

void TForm1::Button4Click() {
    Form6->ClearBoxes();
    Form6->setWindowTitle(QStringLiteral("Add Profile"));
    ShowOnScreenCentre(Form6);
    Form6->ui->PageControl1->setCurrentWidget(Form6->ui->TabSheet1);
    Form6->ui->Edit19->setEnabled(true);
    Form6->ui->Edit19->setFocus();
}

void TForm1::Button5Click() {
    const int index = SelectedProfile();
    if (index < 0 || index >= Profiles.size()) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    Form6->ShowProfile(Profiles.at(index));
    Form6->setWindowTitle(QStringLiteral("Edit Profile"));
    ShowOnScreenCentre(Form6);
    Form6->ui->PageControl1->setCurrentWidget(Form6->ui->TabSheet2);
    Form6->ui->Edit19->setEnabled(false);
}

void TForm1::Button6Click() {
    const int index = SelectedProfile();
    if (index < 0 || index >= Profiles.size()) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    const QString question = QStringLiteral("Are You Sure to Delete Profile \"%1\" ?")
                                 .arg(ui->ComboBox2->itemText(index));
    if (Report(ReportKind::Confirmation, question)) {
        const QString name = Profiles.at(index).profilename;
        QFile log(LogBase(name) + QStringLiteral(".txt"));
        // A name that leads out of "log" names no log of this program.
        if (IsUsableProfileName(name) && log.exists() && !log.remove())
            Report(ReportKind::Error,
                   QStringLiteral("Cannot Delete Log File. ") + log.errorString());
        DeleteProfile(index);
        ui->ComboBox2->removeItem(index);
        const int count = ui->ComboBox2->count();
        ui->ComboBox2->setCurrentIndex(count == index ? index - 1 : index);
    }
    ComboBox2Change();
}

void TForm1::Button10Click() {
    QPushButton *button = ui->Button10;
    button->setEnabled(false);
    button->setText(QStringLiteral("Loading..."));
    SaveSites();
    SaveProfiles();
    // Timed steps instead of sleeping, so the window keeps painting.
    QTimer::singleShot(SavePauseMs, button, [button] {
        button->setText(QStringLiteral("Complete!"));
        QTimer::singleShot(SavePauseMs, button, [button] {
            button->setEnabled(true);
            button->setText(QStringLiteral("Save"));
        });
    });
}

void TForm1::Button11Click() {
    QDialog *dialog =
        TwoButtonDialog(this, QStringLiteral("BackUpDialog"), QStringLiteral("Back Up"),
                        QStringLiteral("Back Up Sites Data"), BackUpSites,
                        QStringLiteral("Back Up Profiles Data"), BackUpProfiles);
    ShowCentredOver(dialog, this);
}

void TForm1::Button12Click() {
    QDialog *dialog = TwoButtonDialog(
        this, QStringLiteral("RestoreDialog"), QStringLiteral("Restore"),
        QStringLiteral("Restore Sites Data"), [this] { RestoreSites(*this); },
        QStringLiteral("Restore Profiles Data"), [this] { RestoreProfiles(*this); });
    ShowCentredOver(dialog, this);
}
