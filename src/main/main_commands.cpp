/*
 * Handles the main window's commands for adding, editing and deleting sites and profiles, and for
 * saving, backing up and restoring their data. Add and Edit load an editor and centre it on
 * screen. The editor's save request comes back through a signal to ApplySite or ApplyProfile,
 * which apply the change to the data and, only if it is accepted, update the site list or profile
 * box and close the editor. Delete asks first and changes the data before the list. Back Up and
 * Restore open a two-button chooser, then a file picker, and report the file's outcome.
 */
#include "main/main.h"

#include "editors/Login.h"
#include "editors/Profile.h"
#include "editors/Site.h"
#include "global/changes.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/report.h"
#include "main/forms.h"
#include "main/windowlock.h"
#include "ui_main.h"

#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// How long each step of the Save button's feedback lasts: "Loading..." turns into "Complete!"
// after one pause, and the button returns to "Save" after a second one, 2000 ms in all.
constexpr int SavePauseMs = 1000;

// The small fixed dialogs of "Back Up" and "Restore": two buttons, one under
// the other; a click closes the dialog and runs the button's action.
QDialog *TwoButtonDialog(QWidget *owner, const QString &name, const QString &caption,
                         const QString &upper, const std::function<void()> &upperAction,
                         const QString &lower, const std::function<void()> &lowerAction) {
    // A dialog already made under this object name is reused, so repeated clicks never stack
    // copies; the actions it was first built with stay in place.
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
        // Without auto-default, focusing a button does not make it the dialog's default, so Enter
        // does not quietly run a backup or restore.
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, action = buttons[i].second] {
                             // The dialog closes before the action runs, so a file picker opened
                             // by the action does not appear over it.
                             dialog->accept();
                             action();
                         });
        layout->addWidget(button);
    }
    return dialog;
}

// The editors open in the middle of the screen, whatever the main window's place.
void ShowOnScreenCentre(QWidget *editor) {
    // With no screen known, the editor is shown wherever it already is; subtracting the editor's
    // own centre puts its middle, not its corner, at the screen's centre.
    if (const QScreen *screen = editor->screen())
        editor->move(screen->availableGeometry().center() - editor->rect().center());
    editor->show();
}

void ShowCentredOver(QDialog *dialog, QWidget *owner) {
    dialog->move(owner->geometry().center() - dialog->rect().center());
    // open() shows the dialog window-modal and returns at once; the chosen button's action runs
    // later from its click handler.
    dialog->open();
}

// A name picked without an ending gets the file type's own, so that Restore's
// filter shows the backup.
QString WithEnding(const QString &path, const QString &ending) {
    // Examples: "backup" becomes "backup.qsf"; "backup.old" stays as it is; an empty path, meaning
    // a cancelled picker, stays empty so the caller can skip it.
    return path.isEmpty() || !QFileInfo(path).suffix().isEmpty() ? path : path + ending;
}

// The words the file pickers of a data file use.
struct DataFileNames {
    QString noun;   // "Sites"
    QString ending; // "qsf"

    QString filter() const {
        // For Sites this gives "Sites data (*.qsf);;All files (*)".
        return QStringLiteral("%1 data (*.%2);;All files (*)").arg(noun, ending);
    }
};

DataFileNames NamesOf(DataFile file) {
    // Any value other than Sites gets the Profiles words.
    return file == DataFile::Sites
               ? DataFileNames{QStringLiteral("Sites"), QStringLiteral("qsf")}
               : DataFileNames{QStringLiteral("Profiles"), QStringLiteral("qpf")};
}

// A made change's status note; a refused change's message.
template <typename Record> bool ReportChange(const Change<Record> &change) {
    // A refused change is reported with its own kind, such as a warning or error; an accepted
    // change shows its notice only if it has one. The result lets callers update the display only
    // on success.
    if (!change.ok)
        Report(change.kind, change.message);
    else if (!change.notice.isEmpty())
        Report(ReportKind::Status, change.notice);
    return change.ok;
}

bool ReportOutcome(const FileOutcome &outcome) {
    if (!outcome.ok)
        Report(ReportKind::Error, outcome.error);
    else if (!outcome.notice.isEmpty())
        Report(ReportKind::Status, outcome.notice);
    return outcome.ok;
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
    // SelectedSite gives an index into Sites, which can differ from the list row shown.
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
    // DeleteSite is given the list row, not the site index, and runs only after a yes; the row
    // leaves the list only if the deletion succeeded.
    if (Report(ReportKind::Confirmation, question) && ReportChange(DeleteSite(row, ProfileNames())))
        RemoveSiteRow(row);
}

void TForm1::AttachEditors() {
    for (QDialog *editor : {static_cast<QDialog *>(Form5), static_cast<QDialog *>(Form6),
                            static_cast<QDialog *>(Form7)})
        lock_->holdWhileOpen(editor);
    // The editors stay open until these handlers call accept(), so a refused save leaves the
    // user's input in place.
    connect(Form5, &TForm5::saveRequested, this, &TForm1::ApplySite);
    connect(Form6, &TForm6::saveRequested, this, &TForm1::ApplyProfile);
    connect(Form7, &TForm7::loginTyped, this, &TForm1::StoreLogin);
}

void TForm1::ApplySite(EditMode mode, const TStringsite &site) {
    // The row is read before the change, because ShowRowChange needs the old row to rename or
    // remove it.
    const int row = SelectedRow();
    const SiteChange change = mode == EditMode::Add ? AddSite(site, ProfileNames(), ShownCategory())
                                                    : ReplaceSite(row, site, ShownCategory());
    if (!change.ok) {
        // Refuse hands the change to the editor, which stays open so the user can correct it.
        Form5->Refuse(change);
        return;
    }
    ReportChange(change);
    ShowRowChange(row, change.row, site.name);
    Form5->accept();
}

void TForm1::ShowRowChange(int row, RowChange change, const QString &name) {
    switch (change) {
    case RowChange::Appended:
        AppendSiteRow(name);
        break;
    case RowChange::Renamed:
        RenameSiteRow(row, name);
        break;
    case RowChange::Removed:
        RemoveSiteRow(row);
        break;
    case RowChange::None:
        break;
    }
}

void TForm1::ApplyProfile(EditMode mode, const TStringprofile &profile) {
    const int index = SelectedProfile();
    const ProfileChange change =
        mode == EditMode::Add ? AddProfile(profile) : ReplaceProfile(index, profile);
    if (!change.ok) {
        Form6->Refuse(change);
        return;
    }
    ReportChange(change);
    // AddProfileEntry blocks the box's signals, so the change handling that loads the new profile
    // is run here by hand.
    if (mode == EditMode::Add) {
        AddProfileEntry(profile.profilename);
        ComboBox2Change();
    } else {
        RenameProfileEntry(index, profile.profilename);
    }
    Form6->accept();
}

QStringList TForm1::ProfileNames() const {
    QStringList names;
    // Names are collected in box order, the same order as the box's indexes.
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
    // The selection moves to the row that took the deleted one's place, or to the new last row. If
    // the list is now empty this gives -1, which clears the selection, and the info panel is
    // cleared below.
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
    // The old selection is kept if it is still in range; otherwise the first entry is chosen, or
    // -1 if the box is empty. For example, index 4 after a restore that left 3 profiles becomes 0.
    ui->ComboBox2->setCurrentIndex(previous >= 0 && previous < count ? previous
                                                                     : (count > 0 ? 0 : -1));
    ComboBox2Change();
}

void TForm1::AddProfileEntry(const QString &name) {
    // The new profile's log was made before: the caller runs the box's
    // change handling, which reads it.
    const QSignalBlocker quiet(ui->ComboBox2);
    ui->ComboBox2->addItem(name);
    ui->ComboBox2->setCurrentIndex(ui->ComboBox2->count() - 1);
}

void TForm1::RenameProfileEntry(int index, const QString &name) {
    ui->ComboBox2->setItemText(index, name);
}

void TForm1::Button4Click() {
    Form6->Load(EditMode::Add);
    ShowOnScreenCentre(Form6);
}

void TForm1::Button5Click() {
    const int index = SelectedProfile();
    if (index < 0 || index >= Profiles.size()) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    Form6->Load(EditMode::Edit, Profiles.at(index));
    ShowOnScreenCentre(Form6);
}

void TForm1::Button6Click() {
    const int index = SelectedProfile();
    if (index < 0 || index >= Profiles.size()) {
        Report(ReportKind::Warning, QStringLiteral("Please Select Item"));
        return;
    }
    const QString question = QStringLiteral("Are You Sure to Delete Profile \"%1\" ?")
                                 .arg(ui->ComboBox2->itemText(index));
    if (Report(ReportKind::Confirmation, question) && ReportChange(DeleteProfile(index))) {
        ui->ComboBox2->removeItem(index);
        const int count = ui->ComboBox2->count();
        // If the last entry was deleted, the selection moves up one; otherwise the next profile
        // moves into the same index. Deleting the only profile gives index -1.
        ui->ComboBox2->setCurrentIndex(count == index ? index - 1 : index);
    }
    // This runs even when the deletion was declined or refused, so the shown profile matches the
    // box in every case.
    ComboBox2Change();
}

void TForm1::Button10Click() {
    QPushButton *button = ui->Button10;
    button->setEnabled(false);
    button->setText(QStringLiteral("Loading..."));
    // Both saves finish synchronously, before either timer starts.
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

void TForm1::BackUp(DataFile file) {
    const DataFileNames names = NamesOf(file);
    const QString path = WithEnding(
        CurrentReporter().pickFile(
            FilePick::Save, QStringLiteral("Back Up %1 Data").arg(names.noun), names.filter()),
        u'.' + names.ending);
    // An empty path means the picker was cancelled; nothing is written.
    if (!path.isEmpty())
        ReportOutcome(BackUpDataFile(file, path));
}

void TForm1::Restore(DataFile file) {
    const DataFileNames names = NamesOf(file);
    const QString path = CurrentReporter().pickFile(
        FilePick::Open, QStringLiteral("Restore %1 Data").arg(names.noun), names.filter());
    if (path.isEmpty() || !ReportOutcome(RestoreDataFile(file, path)))
        return;
    // Profile data affects only the profile box: it is rebuilt, keeping the selection where
    // possible.
    if (file == DataFile::Profiles) {
        ReloadProfileBox();
        return;
    }
    // After restoring sites, the category's list is rebuilt, and the selected profile's handling
    // reruns so the rows match the restored data.
    ComboBox3Change();
    if (SelectedProfile() >= 0)
        ComboBox2Change();
}

void TForm1::Button11Click() {
    QDialog *dialog = TwoButtonDialog(
        this, QStringLiteral("BackUpDialog"), QStringLiteral("Back Up"),
        QStringLiteral("Back Up Sites Data"), [this] { BackUp(DataFile::Sites); },
        QStringLiteral("Back Up Profiles Data"), [this] { BackUp(DataFile::Profiles); });
    ShowCentredOver(dialog, this);
}

void TForm1::Button12Click() {
    QDialog *dialog = TwoButtonDialog(
        this, QStringLiteral("RestoreDialog"), QStringLiteral("Restore"),
        QStringLiteral("Restore Sites Data"), [this] { Restore(DataFile::Sites); },
        QStringLiteral("Restore Profiles Data"), [this] { Restore(DataFile::Profiles); });
    ShowCentredOver(dialog, this);
}
