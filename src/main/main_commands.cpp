#include "main/main.h"

#include "editors/Profile.h"
#include "editors/Site.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/records.h"
#include "global/report.h"
#include "main/forms.h"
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

constexpr qint64 SiteRecordSize = sizeof(TSiteFileRecord);
constexpr qint64 ProfileRecordSize = sizeof(TProfileFileRecord);
constexpr int SavePauseMs = 1000;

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

// A name picked without an ending gets the file type's own, so that Restore's
// filter shows the backup.
QString WithEnding(const QString &path, const QString &ending) {
    return path.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + ending;
}

void BackUpSites() {
    const QString path =
        WithEnding(CurrentReporter().pickFile(FilePick::Save, QStringLiteral("Back Up Sites Data"),
                                              QStringLiteral("Sites data (*.qsf);;All files (*)")),
                   QStringLiteral(".qsf"));
    if (path.isEmpty())
        return;
    const FileOutcome outcome = SaveSitesFile(path, Sites);
    if (!outcome.ok)
        Report(ReportKind::Error, QStringLiteral("Cannot back up sites data. ") + outcome.error);
}

void BackUpProfiles() {
    const QString path = WithEnding(
        CurrentReporter().pickFile(FilePick::Save, QStringLiteral("Back Up Profiles Data"),
                                   QStringLiteral("Profiles data (*.qpf);;All files (*)")),
        QStringLiteral(".qpf"));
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
    main.ReloadProfileBox();
}

} // namespace

void TForm1::Button7Click() {
    Form5->LoadForAdd(ui->ComboBox3->currentIndex());
    ShowOnScreenCentre(Form5);
}

void TForm1::Button8Click() {
    const int index = SelectedSite();
    if (index < 0) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    Form5->LoadForEdit(Sites.at(index));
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
        RemoveFromLog(LogPath(ui->ComboBox2->itemText(i)), Sites.at(index).url);
    DeleteSite(index);
    // The logs have lost the site's line: the sites file must follow at
    // once, or after a crash every later row would read its neighbour's date.
    SaveSites();
    ShrinkCategoryView(row, ShrinkMode::Delete);
    RemoveSiteRow(row);
}

QStringList TForm1::ProfileNames() const {
    QStringList names;
    for (int i = 0; i < ui->ComboBox2->count(); ++i)
        names.append(ui->ComboBox2->itemText(i));
    return names;
}

int TForm1::ShownCategory() const {
    return ui->ComboBox3->currentIndex();
}

void TForm1::AppendSiteRow(const QString &name) {
    ui->ListBox1->addItem(name);
    UpdateSiteCount();
}

void TForm1::RenameSiteRow(int row, const QString &name) {
    ui->ListBox1->item(row)->setText(name);
    ShowSiteInfo(row);
}

void TForm1::RemoveSiteRow(int row) {
    delete ui->ListBox1->takeItem(row);
    ui->ListBox1->setCurrentRow(std::min(row, ui->ListBox1->count() - 1));
    UpdateSiteCount();
    if (SelectedRow() >= 0)
        ShowSiteInfo(SelectedRow());
    else
        ClearSiteInfo();
}

void TForm1::ReloadProfileBox() {
    const int previous = SelectedProfile();
    FillProfileBox();
    const int count = ui->ComboBox2->count();
    ui->ComboBox2->setCurrentIndex(previous >= 0 && previous < count ? previous
                                                                     : (count > 0 ? 0 : -1));
    ComboBox2Change();
}

void TForm1::AddProfileEntry(const QString &name) {
    // The new profile's log does not exist yet: the caller creates it, then
    // runs the box's change handling.
    const QSignalBlocker quiet(ui->ComboBox2);
    ui->ComboBox2->addItem(name);
    ui->ComboBox2->setCurrentIndex(ui->ComboBox2->count() - 1);
}

void TForm1::RenameProfileEntry(int index, const QString &name) {
    ui->ComboBox2->setItemText(index, name);
}

void TForm1::Button4Click() {
    Form6->ClearBoxes();
    Form6->setWindowTitle(QStringLiteral("Add Profile"));
    ShowOnScreenCentre(Form6);
    Form6->SetNameEditable(true);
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
    Form6->SetNameEditable(false);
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
        QFile log(LogPath(name) + QStringLiteral(".txt"));
        // A name that leads out of "log" names no log of this program.
        if (IsUsableLogName(name) && log.exists() && !log.remove())
            Report(ReportKind::Error,
                   QStringLiteral("Cannot Delete Log File. ") + log.errorString());
        DeleteProfile(index);
        // Its log is gone: the profiles file must not keep it past a crash.
        SaveProfiles();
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
