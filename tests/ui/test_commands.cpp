/*
 * Drives the main window's commands through real clicks: deleting sites and profiles, the warning
 * when nothing is selected, closing on a stop request while dialogs are open, saving, and backing
 * up and restoring the two data files. Each test calls Start to write the data files and logs and
 * to open the windows. It then clicks Form1's buttons and reads the global Sites, Profiles and
 * CategoryView tables, the widgets and the files on disk. The reporter records every message and
 * feeds out queued confirm answers and file answers, so answers must be queued in the order the
 * commands ask for them.
 */
#include "editors/Profile.h"
#include "editors/Site.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/mainfixture.h"
#include "support/waiting.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace {

class CommandsTest : public WindowTest {
protected:
    // The first site is in category 2 and the others are in category 0, so with the default shown
    // category the list holds S0, S1 and S2 while Sites holds four entries; list row n is Sites[n
    // + 1].
    const QList<TStringsite> threeSites = {
        MakeSite("Other", "http://other.example/", 2), MakeSite("S0", "http://s0.example/"),
        MakeSite("S1", "https://www.s1.example/add"), MakeSite("S2", "http://s2.example/")};
    const QList<TStringprofile> threeProfiles = {MakeProfile("Ann"), MakeProfile("Bob"),
                                                 MakeProfile("Cy")};

    // Reads the profile combo box on Form1 item by item, in the order it shows them.
    QStringList ProfileBox() const {
        QStringList names;
        for (int i = 0; i < Control<QComboBox>(Form1, "ComboBox2")->count(); ++i)
            names.append(Control<QComboBox>(Form1, "ComboBox2")->itemText(i));
        return names;
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only work in functions
    // returning void; callers assert on the returned pointer instead.
    QDialog *OpenSmallDialog(QPushButton *opener, const char *name) {
        Click(opener);
        auto *dialog = Form1->findChild<QDialog *>(name);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog && dialog->isVisible());
        return dialog;
    }

    // The file answer is queued before the dialog opens, because the dialog's button takes its
    // file from the reporter when it is clicked.
    void RunSmallDialog(QPushButton *opener, const char *name, const char *button,
                        const QString &file) {
        reporter.fileAnswers.push_back(file);
        QDialog *dialog = OpenSmallDialog(opener, name);
        ASSERT_NE(dialog, nullptr);
        Click(dialog->findChild<QPushButton *>(button));
        // The dialog must be hidden once its button has been handled, whatever file answer was
        // queued.
        EXPECT_FALSE(dialog->isVisible());
    }
};

TEST_F(CommandsTest, EditAndDeleteWithoutSelectionAskForOne) {
    Start(threeSites, threeProfiles);
    // No list row is selected and the stored profile index is -1, so each of the four buttons only
    // warns, opens neither editor and leaves both tables at their sizes.
    for (QPushButton *button :
         {Control<QPushButton>(Form1, "Button8"), Control<QPushButton>(Form1, "Button9"),
          Control<QPushButton>(Form1, "Button5"), Control<QPushButton>(Form1, "Button6")}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Cleared for each button, so that the single expected entry comes from that click.
        reporter.clear();
        Click(button);
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_EQ(reporter.entries[0].kind, ReportKind::Warning);
        EXPECT_EQ(reporter.entries[0].text, "Please Select Item");
        EXPECT_FALSE(Form5->isVisible());
        EXPECT_FALSE(Form6->isVisible());
    }
    EXPECT_EQ(Sites.size(), 4);
    EXPECT_EQ(Profiles.size(), 3);
}

TEST_F(CommandsTest, DeleteSiteKeepsListViewAndLogsInStep) {
    struct Case {
        int rows;
        int deleted;
        int selectedAfter; // -1: the list became empty
    };
    // Each case gives the rows shown, the row deleted and the row selected afterwards. Deleting
    // the last of three rows selects row 1. Deleting the middle row keeps row 1, which now holds
    // the former row 2. Deleting the first row keeps row 0. Deleting the only row leaves no
    // selection.
    const Case cases[] = {{3, 2, 1}, {3, 1, 1}, {3, 0, 0}, {1, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, row %2").arg(c.rows).arg(c.deleted).toStdString());
        // Taking rows + 1 sites keeps the hidden site Other at the front; for example, rows 1
        // gives Other and S0. The deleted site is therefore sites[deleted + 1].
        const QList<TStringsite> sites = threeSites.mid(0, c.rows + 1);
        Start(sites, threeProfiles.mid(0, 2));
        const TStringsite victim = sites[c.deleted + 1];
        SelectRow(c.deleted);
        reporter.clear();
        // One yes answer is queued, so the confirmation that Button9 asks for is accepted.
        reporter.confirmAnswers = {true};
        Click(Control<QPushButton>(Form1, "Button9"));

        EXPECT_EQ(
            reporter.texts(),
            QStringList{QStringLiteral("Are You Sure to Delete Site \"%1 \"?").arg(victim.name)});
        EXPECT_FALSE(Sites.contains(victim));
        // Sites started with rows + 1 entries, so one deletion leaves exactly rows entries, the
        // hidden site among them.
        EXPECT_EQ(Sites.size(), c.rows);
        EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->count(), c.rows - 1);
        EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(),
                  QStringLiteral("%1 Site(s)").arg(c.rows - 1));
        EXPECT_EQ(Form1->SelectedRow(), c.selectedAfter);
        // CategoryView maps each list row to its index in Sites; after the deletion, every row
        // must still map to the site whose name the row shows.
        for (int row = 0; row < Control<QListWidget>(Form1, "ListBox1")->count(); ++row)
            EXPECT_EQ(Sites[CategoryView[row]].name,
                      Control<QListWidget>(Form1, "ListBox1")->item(row)->text());
        const QString domain = GetDomain(victim.url);
        // Each profile's log loses the line keyed by the deleted site's domain and keeps the line
        // for the hidden site.
        for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
            EXPECT_FALSE(LogOf(name).contains(domain + "=")) << name.toStdString();
            EXPECT_TRUE(LogOf(name).contains("other.example=")) << name.toStdString();
        }
        // The logs lost a line: the sites file follows at once, so a crash
        // now cannot leave every later row reading its neighbour's date.
        QList<TStringsite> saved;
        ASSERT_TRUE(LoadSitesFile(SitesFileName, saved).ok);
        EXPECT_EQ(saved, Sites);
        // While a row remains selected, its name is shown in Edit2; once the list is empty, both
        // edit boxes and the memo are blank.
        if (c.selectedAfter >= 0)
            EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(),
                      Control<QListWidget>(Form1, "ListBox1")->item(c.selectedAfter)->text());
        else
            EXPECT_TRUE(Control<QLineEdit>(Form1, "Edit1")->text().isEmpty() &&
                        Control<QLineEdit>(Form1, "Edit2")->text().isEmpty() &&
                        Control<QPlainTextEdit>(Form1, "Memo1")->toPlainText().isEmpty());
    }
}

// The sites file cannot follow the logs: the deletion is refused with the
// reason, and the logs, the list and the tables stay as they were.
TEST_F(CommandsTest, DeleteSiteTheSitesFileRefusesChangesNothing) {
    Start(threeSites, threeProfiles);
    // Making the sites file owner-read-only makes the save fail after the logs have been changed.
    ASSERT_TRUE(QFile::setPermissions(SitesFileName, QFileDevice::ReadOwner));
    const QString log = LogOf("Ann");
    SelectRow(1);
    reporter.confirmAnswers = {true};
    Click(Control<QPushButton>(Form1, "Button9"));
    // Two reports are expected: the confirmation first, then the error that names the failed save.
    ASSERT_EQ(reporter.entries.size(), 2);
    EXPECT_EQ(reporter.entries[1].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[1].text.startsWith("Cannot save sites data. Cannot open file"))
        << reporter.entries[1].text.toStdString();
    EXPECT_EQ(Sites, threeSites);
    EXPECT_EQ(ListRows(), (QStringList{"S0", "S1", "S2"}));
    EXPECT_EQ(Form1->SelectedRow(), 1);
    // The log text is compared whole with the copy taken before the click.
    EXPECT_EQ(LogOf("Ann"), log);
}

TEST_F(CommandsTest, DeleteSiteAnsweredNoChangesNothing) {
    Start(threeSites, threeProfiles);
    const QString log = LogOf("Ann");
    SelectRow(1);
    // No confirm answer is queued here, and the confirmation is still the only report.
    Click(Control<QPushButton>(Form1, "Button9"));
    EXPECT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(Sites, threeSites);
    EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->count(), 3);
    EXPECT_EQ(LogOf("Ann"), log);
}

TEST_F(CommandsTest, DeleteProfileRemovesItsLogAndSelectsANeighbour) {
    struct Case {
        int profiles;
        int deleted;
        int selectedAfter;
    };
    // Deleting Cy of three selects index 1 (Bob), deleting Bob selects index 1 (now Cy), and
    // deleting the only profile leaves index -1.
    const Case cases[] = {{3, 2, 1}, {3, 1, 1}, {1, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 profiles, entry %2").arg(c.profiles).arg(c.deleted).toStdString());
        const QList<TStringprofile> profiles = threeProfiles.mid(0, c.profiles);
        // The last argument stores the profile to select at start-up, so the profile being deleted
        // is the one shown.
        Start(threeSites, profiles, 0, c.deleted);
        const QString name = profiles[c.deleted].profilename;
        // Start wrote all-never logs, so once the log of the newly selected profile is read again,
        // every one of these nonzero values must drop back to 0.
        for (TStringsite &s : Sites)
            s.submitted = 45000;
        reporter.clear();
        reporter.confirmAnswers = {true};
        Click(Control<QPushButton>(Form1, "Button6"));

        EXPECT_EQ(reporter.texts(),
                  QStringList{QStringLiteral("Are You Sure to Delete Profile \"%1\" ?").arg(name)});
        // The deleted profile's log file is removed from the log folder.
        EXPECT_FALSE(QFile::exists("log/" + name + ".txt"));
        EXPECT_EQ(Profiles.size(), c.profiles - 1);
        QList<TStringprofile> saved;
        ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, saved).ok);
        EXPECT_EQ(saved, Profiles) << "saved with its log's removal";
        EXPECT_FALSE(ProfileBox().contains(name));
        EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox2")->currentIndex(), c.selectedAfter);
        // the log of the profile now selected (or none) is read again
        for (const TStringsite &s : Sites)
            EXPECT_EQ(s.submitted, 0) << s.name.toStdString();
    }
}

// A stop request (a stop signal) while editors and dialogs are open: each is
// cancelled as its Cancel would, dropping its input, and the main window
// closes with its usual saves although an editor had it locked.
TEST_F(CommandsTest, StopRequestCancelsWhatIsOpenAndClosesWithTheSaves) {
    // Each case opens one kind of window over Form1 and leaves input in it that must not reach the
    // files.
    const struct {
        const char *what;
        std::function<void()> open;
    } cases[] = {
        {"Add Site",
         [this] {
             Click(Control<QPushButton>(Form1, "Button7"));
             Control<QLineEdit>(Form5, "Edit1")->setText("Unsaved");
             Control<QLineEdit>(Form5, "Edit2")->setText("http://unsaved.example/");
         }},
        {"Table View over Edit Site",
         [this] {
             SelectRow(0);
             Click(Control<QPushButton>(Form1, "Button8"));
             Control<QLineEdit>(Form5, "Edit1")->setText("Unsaved");
             Click(Control<QPushButton>(Form5, "BitBtn1"));
         }},
        {"Add Profile",
         [this] {
             Click(Control<QPushButton>(Form1, "Button4"));
             Control<QLineEdit>(Form6, "Edit19")->setText("Unsaved");
         }},
        {"Back Up", [this] { Click(Control<QPushButton>(Form1, "Button11")); }},
        {"a message box",
         [] {
             auto *box = new QMessageBox(QMessageBox::Question, "Confirm", "Sure?",
                                         QMessageBox::Yes | QMessageBox::No, Form1);
             // WA_DeleteOnClose frees the box when it closes, and open() shows it window-modal and
             // returns at once, so the test carries on while the box is up.
             box->setAttribute(Qt::WA_DeleteOnClose);
             box->open();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Start(threeSites, threeProfiles);
        // This change is made only in memory, so finding 99 in the saved sites file later proves
        // that closing saved the tables.
        Sites[1].period = 99; // a change made before, in memory only
        c.open();
        // True while any top-level QDialog is visible. It is checked before the stop request to
        // prove the case opened one, and after it to prove the request closed it.
        const auto dialogOpen = [] {
            const QWidgetList windows = QApplication::topLevelWidgets();
            return std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
                return qobject_cast<QDialog *>(window) && window->isVisible();
            });
        };
        ASSERT_TRUE(dialogOpen());

        CloseOnRequest();

        // Closing runs through the event loop, so the test waits up to five seconds for Form1 to
        // hide.
        ASSERT_TRUE(WaitFor([] { return !Form1->isVisible(); }, 5000));
        EXPECT_FALSE(dialogOpen());
        QList<TStringsite> sites;
        QList<TStringprofile> profiles;
        ASSERT_TRUE(LoadSitesFile(SitesFileName, sites).ok);
        ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, profiles).ok);
        // The expected files hold the starting data plus the in-memory period change, and none of
        // the input typed into the open editors.
        QList<TStringsite> expected = threeSites;
        expected[1].period = 99;
        EXPECT_EQ(sites, expected);
        EXPECT_EQ(profiles, threeProfiles);
    }
}

TEST_F(CommandsTest, SaveWritesBothFilesAndShowsItsProgressWithoutBlocking) {
    Start(threeSites, threeProfiles);
    Sites[1].name = "Changed";
    Profiles[2].email = "cy@changed.example";
    QPushButton *save = Control<QPushButton>(Form1, "Button10");
    Click(save);
    // Right after the click the button reads Loading... and is disabled, yet both files are
    // already written, as the loads below check.
    EXPECT_EQ(save->text(), "Loading...");
    EXPECT_FALSE(save->isEnabled());
    QList<TStringsite> sites;
    QList<TStringprofile> profiles;
    ASSERT_TRUE(LoadSitesFile(SitesFileName, sites).ok);
    ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, profiles).ok);
    EXPECT_EQ(sites, Sites);
    EXPECT_EQ(profiles, Profiles);

    // The button then shows Complete! while still disabled, and goes back to an enabled Save; each
    // step is awaited for up to five seconds.
    ASSERT_TRUE(WaitFor([save] { return save->text() == "Complete!"; }, 5000));
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(WaitFor([save] { return save->text() == "Save"; }, 5000));
    EXPECT_TRUE(save->isEnabled());
}

TEST_F(CommandsTest, BackUpAndRestoreDialogsHoldTwoButtons) {
    Start(threeSites, threeProfiles);
    struct Case {
        QPushButton *opener;
        const char *name, *caption, *upper, *lower;
    };
    const Case cases[] = {
        {Control<QPushButton>(Form1, "Button11"), "BackUpDialog", "Back Up", "Back Up Sites Data",
         "Back Up Profiles Data"},
        {Control<QPushButton>(Form1, "Button12"), "RestoreDialog", "Restore", "Restore Sites Data",
         "Restore Profiles Data"},
    };
    for (const Case &c : cases) {
        QDialog *dialog = OpenSmallDialog(c.opener, c.name);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), c.caption);
        EXPECT_EQ(dialog->size(), QSize(169, 74));
        EXPECT_EQ(dialog->findChild<QPushButton *>("Button1")->text(), c.upper);
        EXPECT_EQ(dialog->findChild<QPushButton *>("Button2")->text(), c.lower);
        EXPECT_EQ(dialog->findChild<QPushButton *>("Button1")->size(), QSize(148, 25));
        // reject() closes the dialog without running either command, before the next case opens
        // its own dialog.
        dialog->reject();
    }
}

TEST_F(CommandsTest, BackUpThenRestoreOfBothFilesSurvivesARestart) {
    Start(threeSites, threeProfiles);
    // An unsaved change: the backup holds the tables, not the older files.
    Sites[1].name = "Renamed";
    const QList<TStringsite> sites = Sites;
    const QList<TStringprofile> profiles = Profiles;
    const QString siteCopy = dir.file("copy.qsf");
    const QString profileCopy = dir.file("copy.qpf");
    // Button1 backs up the sites and Button2 the profiles, each to the file answer that
    // RunSmallDialog queues.
    RunSmallDialog(Control<QPushButton>(Form1, "Button11"), "BackUpDialog", "Button1", siteCopy);
    RunSmallDialog(Control<QPushButton>(Form1, "Button11"), "BackUpDialog", "Button2", profileCopy);
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();

    // Two yes answers are queued, one for the site deletion and one for the profile deletion, in
    // the order they are asked.
    reporter.confirmAnswers = {true, true};
    SelectRow(0);
    Click(Control<QPushButton>(Form1, "Button9"));
    // Index 0 selects Ann, the profile that Button6 then deletes.
    Control<QComboBox>(Form1, "ComboBox2")->setCurrentIndex(0);
    Click(Control<QPushButton>(Form1, "Button6"));
    ASSERT_EQ(Sites.size(), 3);
    ASSERT_EQ(Profiles.size(), 2);

    RunSmallDialog(Control<QPushButton>(Form1, "Button12"), "RestoreDialog", "Button1", siteCopy);
    RunSmallDialog(Control<QPushButton>(Form1, "Button12"), "RestoreDialog", "Button2",
                   profileCopy);
    // The restores report nothing, so only the two earlier confirmations remain.
    EXPECT_EQ(reporter.entries.size(), 2) << "only the two confirmations";
    EXPECT_EQ(Sites, sites);
    EXPECT_EQ(Profiles, profiles);
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->count(), 3);
    EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->item(0)->text(), "Renamed");
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "3 Site(s)");

    Form1->close();
    // Restart rebuilds the windows and tables from the files, so equal tables show that the
    // restore wrote the files as well as the tables.
    Restart();
    EXPECT_EQ(Sites, sites);
    EXPECT_EQ(Profiles, profiles);
}

TEST_F(CommandsTest, BackUpAddsTheFileTypesEndingToANameWithout) {
    struct Case {
        const char *button;
        const char *picked;
        const char *saved;
    };
    // A name without an ending gets .qsf for sites or .qpf for profiles; a name that already has
    // an ending, even a different one, is saved as picked.
    const Case cases[] = {{"Button1", "sites", "sites.qsf"},
                          {"Button2", "people", "people.qpf"},
                          {"Button1", "sites.old", "sites.old"},
                          {"Button2", "people.bak", "people.bak"}};
    Start(threeSites, threeProfiles);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picked);
        RunSmallDialog(Control<QPushButton>(Form1, "Button11"), "BackUpDialog", c.button,
                       dir.file(c.picked));
        EXPECT_TRUE(QFileInfo::exists(dir.file(c.saved)));
        // When an ending was added, no file may also exist under the bare picked name.
        if (QString(c.picked) != c.saved) {
            EXPECT_FALSE(QFileInfo::exists(dir.file(c.picked)));
        }
    }
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
}

TEST_F(CommandsTest, RestoreRefusesAFileOfPartialRecords) {
    struct Case {
        const char *button;
        int size;
    };
    // Each file is all zeros, so only its length is in question, and the expected message names
    // the size check.
    const Case cases[] = {{"Button1", 2801}, {"Button1", 100}, {"Button2", 17290}};
    Start(threeSites, threeProfiles);
    // The sites file's bytes are kept to prove that the refused restore never wrote over it.
    const QByteArray sitesFile = ReadText(SitesFileName).toLatin1();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QFile broken(dir.file("broken.bin"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(c.size, '\0'));
        broken.close();
        reporter.clear();
        RunSmallDialog(Control<QPushButton>(Form1, "Button12"), "RestoreDialog", c.button,
                       broken.fileName());
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
        EXPECT_TRUE(reporter.entries[0].text.contains("not a whole number"))
            << reporter.entries[0].text.toStdString();
        EXPECT_EQ(Sites, threeSites);
        EXPECT_EQ(Profiles.size(), 3);
        EXPECT_EQ(ReadText(SitesFileName).toLatin1(), sitesFile);
    }
}

TEST_F(CommandsTest, CancelledFilePickChangesNothing) {
    Start(threeSites, threeProfiles);
    // Empty file answers are queued for a restore and for a back up, and neither one reports or
    // changes anything.
    RunSmallDialog(Control<QPushButton>(Form1, "Button12"), "RestoreDialog", "Button1", QString());
    RunSmallDialog(Control<QPushButton>(Form1, "Button11"), "BackUpDialog", "Button2", QString());
    EXPECT_TRUE(reporter.entries.isEmpty());
    EXPECT_EQ(Sites, threeSites);
}

} // namespace
