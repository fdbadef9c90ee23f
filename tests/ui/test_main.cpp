/*
 * Exercises the main window end to end: each fixture test first writes data files, profile logs,
 * skins and settings, then opens the window and drives it with real mouse and key events through
 * QTest. Assertions read the widgets' state, the colour each list row is painted, the entries
 * gathered by the fixture's reporter, the URLs handed to the opener and what is on disk after
 * closing. Data and settings must be written before OpenMainWindow, because the window reads them
 * at start-up. The tests share the global tables Sites, Profiles and CategoryView, the forms Form1
 * and Form3, and the application style sheet. Test cases without the fixture cover the real
 * external opener, the listing and loading of skins, and batched rebuilding of the site list.
 */
#include "global/datafiles.h"
#include "global/global.h"
#include "support/mainfixture.h"
#include "support/waiting.h"

#include "global/clock.h"
#include "global/inifile.h"
#include "main/About.h"
#include "main/forms.h"
#include "main/main.h"
#include "main/sitelist.h"
#include "ui/opener.h"
#include "ui/skins.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {
// Six sites, three in category 0 (Alpha, Beta, Gamma) and three in category 2 (Delta, Echo,
// Foxtrot), given as name, category, submitted day and period. The list is a function-local
// static, built on the first call and shared, so a test that needs changed dates edits a copy.
const QList<TStringsite> &SampleSites() {
    static const QList<TStringsite> sites = {
        WindowTest::Site("Alpha", 0),
        WindowTest::Site("Beta", 0, WindowTest::Day - 3, 7),
        WindowTest::Site("Gamma", 0, WindowTest::Day - 10, 7),
        WindowTest::Site("Delta", 2, WindowTest::Day - 1, 30),
        WindowTest::Site("Echo", 2, WindowTest::Day - 2, 0),
        WindowTest::Site("Foxtrot", 2),
    };
    return sites;
}

// Profile indexes used by the settings and by SelectedProfile follow this order: 0 is Ann and 1 is
// Bob.
const QList<TStringprofile> SampleProfiles = {WindowTest::Profile("Ann"),
                                              WindowTest::Profile("Bob")};

// Clicks the middle of the row's rectangle on the viewport, because visualItemRect gives viewport
// coordinates, so the selection goes through the list's own mouse handling.
void ClickRow(QListWidget *list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(row)).center());
}

// Chooses an entry of a drop-down list with the keyboard, as a user would.
void ChooseWithKeys(QComboBox *box, int index) {
    // Focus is needed so that the key presses go to the box.
    box->setFocus();
    // Moves one entry per key press, so the box's change handling runs for every entry passed on
    // the way. Going from 0 to 2 presses Down twice and passes through 1.
    while (box->currentIndex() != index)
        QTest::keyClick(box, box->currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
}

// Collects the item texts in order, so a test can compare the whole list at once.
QStringList Items(const QComboBox *box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// The date shown in Edit3 uses day and month names, which match the expected English text only
// under an English or C system locale.
bool EnglishDates() {
    const QLocale::Language language = QLocale::system().language();
    return language == QLocale::English || language == QLocale::C;
}
} // namespace

class MainWindow : public WindowTest {
protected:
    // The four strings are the expected Edit1, Edit2, Edit3 and Memo1 texts. The tests show Edit1
    // holds the 1-based row in the shown list, Edit2 the name, Edit3 the submitted date and Memo1
    // the URL.
    void ExpectInfoPanel(const QStringList &siteNoNameSubmittedUrl) {
        EXPECT_EQ(Control<QLineEdit>(Form1, "Edit1")->text(), siteNoNameSubmittedUrl[0]);
        EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), siteNoNameSubmittedUrl[1]);
        EXPECT_EQ(Control<QLineEdit>(Form1, "Edit3")->text(), siteNoNameSubmittedUrl[2]);
        EXPECT_EQ(Control<QPlainTextEdit>(Form1, "Memo1")->toPlainText(),
                  siteNoNameSubmittedUrl[3]);
    }
    // All four fields empty is how the panel looks when no site is selected.
    void ExpectInfoPanelEmpty() { ExpectInfoPanel({"", "", "", ""}); }
};

// The stored category 2 shows Delta, Echo and Foxtrot. Site number 1 picks Echo, profile 1 is Bob,
// and skin 1 is Midnight among the three shipped skins in the order Daylight, Midnight, Ocean.
TEST_F(MainWindow, RestoresThePreviousSession) {
    WriteData(SampleSites(), SampleProfiles);
    // Bob's log says otherwise; at start-up the dates of the data file count.
    QList<TStringsite> bobsDates = SampleSites();
    // Bob's log marks every site as never submitted. If the log were used at start-up, all rows
    // would turn red.
    for (TStringsite &site : bobsDates)
        site.submitted = 0;
    WriteLog("Bob", bobsDates);
    CopyShippedSkins();
    WriteSetting("log", "category", 2);
    WriteSetting("log", "sitenumber", 1);
    WriteSetting("log", "profile", 1);
    WriteSetting("option", "autofill", 1);
    WriteSetting("option", "autologin", 0);
    WriteSetting("skin", "skin", 1);

    // Every setting written above is in place before the window opens.
    TForm1 *window = OpenMainWindow();

    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox3")->currentIndex(), 2);
    auto *list = Control<QListWidget>(Form1, "ListBox1");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "Echo");
    EXPECT_EQ(window->SelectedRow(), 1);
    // SelectedRow counts rows of the shown list, while SelectedSite indexes the whole site table.
    // Echo is row 1 here and entry 4 of SampleSites.
    EXPECT_EQ(window->SelectedSite(), 4);
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "3 Site(s)");
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit1")->text(), "2");
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "Echo");
    EXPECT_EQ(Control<QPlainTextEdit>(Form1, "Memo1")->toPlainText(), "http://echo.example/submit");
    EXPECT_FALSE(Control<QLineEdit>(Form1, "Edit3")->text().isEmpty());
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox2")->currentText(), "Bob");
    EXPECT_EQ(window->SelectedProfile(), 1);
    EXPECT_TRUE(Control<QCheckBox>(Form1, "CheckBox1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(Form1, "CheckBox2")->isChecked());
    EXPECT_EQ(Items(Control<QComboBox>(Form1, "ComboBox1")),
              QStringList({"Daylight", "Midnight", "Ocean"}));
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox1")->currentText(), "Midnight");
    EXPECT_TRUE(qApp->styleSheet().contains("Midnight"));
    // The colours come from the data file's dates. Delta was submitted a day ago with period 30
    // and Echo two days ago with period 0, so both are green. Foxtrot was never submitted, so it
    // is red.
    EXPECT_EQ(PaintedRowColour(window, 0), Green);
    EXPECT_EQ(PaintedRowColour(window, 1), Green);
    EXPECT_EQ(PaintedRowColour(window, 2), Red);
    // The reporter must stay empty, and on failure its texts are printed to show what was
    // reported.
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

// With no settings file, the window opens on category 0 with no row, profile or skin chosen and an
// empty style sheet. Only the fill-choices box starts checked.
TEST_F(MainWindow, StartsWithDefaultsWithoutSettingsFile) {
    WriteData(SampleSites(), SampleProfiles);
    CopyShippedSkins();

    TForm1 *window = OpenMainWindow();

    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox3")->currentIndex(), 0);
    EXPECT_EQ(Items(Control<QComboBox>(Form1, "ComboBox3")), CategoryNames());
    EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->count(), 3);
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "3 Site(s)");
    EXPECT_EQ(window->SelectedRow(), -1);
    ExpectInfoPanelEmpty();
    EXPECT_EQ(Items(Control<QComboBox>(Form1, "ComboBox2")), QStringList({"Ann", "Bob"}));
    EXPECT_EQ(window->SelectedProfile(), -1);
    EXPECT_FALSE(Control<QCheckBox>(Form1, "CheckBox1")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(Form1, "CheckBox2")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(Form1, "CheckBox3")->isChecked()) << "Fill Choices";
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    // Reading the settings at start-up must not leave a file behind when none was there.
    EXPECT_FALSE(QFile::exists(SettingsPath())) << "reading must not create the file";
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

// Every stored index except the category is one past its list's end. Site 3 is out of range for
// three rows, profile 2 for two profiles and skin 3 for three skins, so each selects nothing and
// no report is made.
TEST_F(MainWindow, StoredIndexesOutsideTheirListsSelectNothing) {
    WriteData(SampleSites(), SampleProfiles);
    CopyShippedSkins();
    WriteSetting("log", "category", 2);
    WriteSetting("log", "sitenumber", 3);
    WriteSetting("log", "profile", 2);
    WriteSetting("skin", "skin", 3);

    TForm1 *window = OpenMainWindow();

    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox3")->currentIndex(), 2);
    EXPECT_EQ(window->SelectedRow(), -1);
    ExpectInfoPanelEmpty();
    EXPECT_EQ(window->SelectedProfile(), -1);
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox1")->currentIndex(), -1);
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

// Each case pairs a site's period and submitted day with its colour today and after the clock
// moves one day on.
TEST_F(MainWindow, PaintsRowsInTheirStatusColours) {
    struct Case {
        const char *name;
        int period;
        double submitted;
        QColor today;
        QColor tomorrow;
    };
    // The cases show the rules: never submitted (0) is red whatever the period, period 0 with any
    // date is green, and otherwise a row turns yellow once the whole days since submission reach
    // the period. "Today at noon" with period 1 turns yellow the next day though only half a day
    // has passed, so the time of day is dropped.
    const Case cases[] = {
        {"never, period 7", 7, 0, Red, Red},
        {"never, period 0", 0, 0, Red, Red},
        {"period 0, long ago", 0, Day - 4000, Green, Green},
        {"period 0, today", 0, Day, Green, Green},
        {"period 7, 6 days ago", 7, Day - 6, Green, Yellow},
        {"period 7, 7 days ago", 7, Day - 7, Yellow, Yellow},
        {"period 7, in the future", 7, Day + 5, Green, Green},
        {"period 1, today", 1, Day, Green, Yellow},
        {"period 1, today at noon", 1, Day + 0.5, Green, Yellow},
    };
    QList<TStringsite> sites;
    for (const Case &c : cases)
        sites.append(Site(c.name, 0, c.submitted, c.period));
    WriteData(sites);
    TForm1 *window = OpenMainWindow();

    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(PaintedRowColour(window, row), cases[row].today) << cases[row].name;
    // Moves the clock one day forward; the same window is then painted again without being
    // reopened.
    SetToday(Day + 1);
    for (int row = 0; row < int(std::size(cases)); ++row)
        EXPECT_EQ(PaintedRowColour(window, row), cases[row].tomorrow) << cases[row].name;
}

// Selecting a row must not hide its status colour behind a selection colour. Clicking also fills
// the info panel with that site's fields.
TEST_F(MainWindow, SelectedRowKeepsItsStatusColourAndShowsItsInfo) {
    if (!EnglishDates())
        GTEST_SKIP() << "day and month names follow the system locale";
    // A fixed date in the same day-number scale as the submitted field, so the expected date text
    // is stable.
    const double firstOfJune2015 = DayNumber(QDate(2015, 6, 1));
    WriteData({Site("Alpha", 0), Site("Beta", 0, firstOfJune2015, 0),
               Site("Gamma", 0, firstOfJune2015 + 0.75, 0)});
    TForm1 *window = OpenMainWindow();
    auto *list = Control<QListWidget>(Form1, "ListBox1");

    ClickRow(list, 0);
    EXPECT_EQ(window->SelectedRow(), 0);
    EXPECT_EQ(PaintedRowColour(window, 0), Red);
    ExpectInfoPanel({"1", "Alpha", "", "http://alpha.example/submit"});

    ClickRow(list, 1);
    EXPECT_EQ(PaintedRowColour(window, 1), Green);
    ExpectInfoPanel({"2", "Beta", "Mon, 01 June 2015", "http://beta.example/submit"});

    ClickRow(list, 2);
    // Gamma was submitted three quarters of the way through the same day, and its date shows
    // exactly like Beta's, without a time.
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit3")->text(), "Mon, 01 June 2015");
}

// What is on screen now (the window's backing store), unlike grab(), which paints afresh.
QColor ShownRowColour(TForm1 *window, int row) {
    auto *list = window->findChild<QListWidget *>("ListBox1");
    const QRect rect = list->visualItemRect(list->item(row));
    const QPoint at = list->viewport()->mapTo(window, QPoint(rect.right() - 3, rect.center().y()));
    const QImage shown =
        window->screen()->grabWindow(window->winId(), at.x(), at.y(), 1, 1).toImage();
    return shown.isNull() ? QColor() : shown.pixelColor(0, 0);
}

TEST_F(MainWindow, MarkAsDoneTurnsTheRowGreenAtOnce) {
    WriteData({Site("Alpha", 0), Site("Beta", 0)}, SampleProfiles);
    WriteSetting("log", "sitenumber", 1);
    WriteSetting("log", "profile", 0);
    TForm1 *window = OpenMainWindow();
    // Waits for Beta (never submitted, so red) to be on screen first, so the later green is a
    // change caused by the click.
    ASSERT_TRUE(WaitFor([&] { return ShownRowColour(window, 1) == Red; }));

    // Nothing else repaints the list: only the button's own repaint can show green.
    QTest::mouseClick(Control<QToolButton>(Form1, "BitBtn6"), Qt::LeftButton);
    // BitBtn6 is the Mark as Done button, according to the tooltip test below.
    EXPECT_TRUE(WaitFor([&] { return ShownRowColour(window, 1) == Green; }));
    // Only the selected row changes; Alpha stays red.
    EXPECT_EQ(ShownRowColour(window, 0), Red);
}

// Starts with Beta selected and its info shown, so the test can see that a category change clears
// both.
TEST_F(MainWindow, ChangingCategoryRebuildsListAndClearsInfo) {
    WriteData(SampleSites());
    WriteSetting("log", "sitenumber", 1);
    TForm1 *window = OpenMainWindow();
    ASSERT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "Beta");
    auto *categories = Control<QComboBox>(Form1, "ComboBox3");
    auto *list = Control<QListWidget>(Form1, "ListBox1");

    struct Case {
        int category;
        QStringList names;
    };
    // Category 3 has no sample sites, so the list and its count go to zero. Going back to 0 shows
    // the first three sites again.
    const Case cases[] = {
        {2, {"Delta", "Echo", "Foxtrot"}}, {3, {}}, {0, {"Alpha", "Beta", "Gamma"}}};
    for (const Case &c : cases) {
        ChooseWithKeys(categories, c.category);
        QStringList shown;
        for (int row = 0; row < list->count(); ++row)
            shown.append(list->item(row)->text());
        EXPECT_EQ(shown, c.names) << c.category;
        EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(),
                  QString("%1 Site(s)").arg(c.names.size()));
        EXPECT_EQ(window->SelectedRow(), -1);
        ExpectInfoPanelEmpty();
        // A row is clicked only when there is one, to check that the rebuilt list still selects
        // and shows its sites.
        if (!c.names.isEmpty()) {
            ClickRow(list, 0);
            EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), c.names.first());
        }
    }
}

// In the data file, Alpha is green (submitted today, period 7), Beta is yellow (8 days ago, period
// 7) and Gamma is green (period 0). Ann's log instead marks Alpha as never submitted and Beta as
// submitted two days ago.
TEST_F(MainWindow, ChoosingProfileColoursRowsFromItsLog) {
    const QList<TStringsite> sites = {Site("Alpha", 0, Day, 7), Site("Beta", 0, Day - 8, 7),
                                      Site("Gamma", 0, Day - 1, 0)};
    WriteData(sites, SampleProfiles);
    QList<TStringsite> annsDates = sites;
    annsDates[0].submitted = 0;
    annsDates[1].submitted = Day - 2;
    WriteLog("Ann", annsDates);
    WriteSetting("log", "sitenumber", 0);
    TForm1 *window = OpenMainWindow();
    // No profile is chosen yet, so row 0 still shows the data file's date.
    ASSERT_EQ(PaintedRowColour(window, 0), Green);
    auto *profiles = Control<QComboBox>(Form1, "ComboBox2");

    // Once Ann is chosen, the colours follow her log: Alpha turns red, Beta turns green within its
    // period and Gamma stays green.
    ChooseWithKeys(profiles, 0);
    EXPECT_EQ(PaintedRowColour(window, 0), Red);
    EXPECT_EQ(PaintedRowColour(window, 1), Green);
    EXPECT_EQ(PaintedRowColour(window, 2), Green);

    reporter.clear();
    // Without a log, every site counts as never submitted, so all rows are red. The selected row
    // is kept across the profile change.
    ChooseWithKeys(profiles, 1); // Bob has no log
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(PaintedRowColour(window, row), Red) << row;
    EXPECT_EQ(window->SelectedRow(), 0);
}

// Typing a profile's name into the profile box must leave no profile chosen; the box can only be
// chosen from.
TEST_F(MainWindow, ProfileBoxIgnoresTyping) {
    WriteData(SampleSites(), SampleProfiles);
    OpenMainWindow();
    auto *profiles = Control<QComboBox>(Form1, "ComboBox2");
    profiles->setFocus();
    QTest::keyClicks(profiles, "Bob");
    EXPECT_EQ(profiles->currentIndex(), -1);
}

// Changes every saved setting: category 2, row 2 (Foxtrot), profile Bob, autologin on and skin
// Ocean. It then opens the About box before closing the window.
TEST_F(MainWindow, ClosingSavesDataAndSettings) {
    WriteData(SampleSites(), SampleProfiles);
    CopyShippedSkins();
    TForm1 *window = OpenMainWindow();

    ChooseWithKeys(Control<QComboBox>(Form1, "ComboBox3"), 2);
    ClickRow(Control<QListWidget>(Form1, "ListBox1"), 2);
    ChooseWithKeys(Control<QComboBox>(Form1, "ComboBox2"), 1);
    QTest::mouseClick(Control<QCheckBox>(Form1, "CheckBox2"), Qt::LeftButton);
    ChooseWithKeys(Control<QComboBox>(Form1, "ComboBox1"), 2);
    EXPECT_TRUE(qApp->styleSheet().contains("Ocean"));
    QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    window->close();

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Form3->isVisible()) << "the About box goes with the main window";
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << "left open: " << top->objectName().toStdString();
    // Closing empties the shared tables once they are saved.
    EXPECT_TRUE(Sites.isEmpty());
    EXPECT_TRUE(Profiles.isEmpty());
    EXPECT_TRUE(CategoryView.isEmpty());
    // Reads the settings file back, with -9 as the default so that a missing key fails the
    // comparison.
    const IniFile ini;
    EXPECT_EQ(ini.ReadInteger("log", "category", -9), 2);
    EXPECT_EQ(ini.ReadInteger("log", "sitenumber", -9), 2);
    EXPECT_EQ(ini.ReadInteger("log", "profile", -9), 1);
    EXPECT_EQ(ini.ReadInteger("option", "autofill", -9), 0);
    EXPECT_EQ(ini.ReadInteger("option", "autologin", -9), 1);
    // fillchoices was never touched; it is saved as 1 because that box starts checked.
    EXPECT_EQ(ini.ReadInteger("option", "fillchoices", -9), 1);
    EXPECT_EQ(ini.ReadInteger("skin", "skin", -9), 2);
    window->show();
    // The window is shown and closed again after the tables were emptied. Reloading must still
    // find all six sites and both profiles, so this second close did not save empty tables over
    // the data files.
    window->close(); // a second close must not save the emptied tables
    LoadSites();
    LoadProfiles();
    EXPECT_EQ(Sites.size(), SampleSites().size());
    EXPECT_EQ(Profiles.size(), SampleProfiles.size());
}

TEST_F(MainWindow, ClosingWithUnwritableSettingsReportsAndStillCloses) {
    WriteData(SampleSites());
    // A settings file whose folder is a plain file cannot be written, not even by root.
    QFile blocker(dir.file("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The settings path runs through the plain file made above, so it can never be written.
    const QString settings = dir.file("blocked/kelvane.ini");
    SetSettingsPath(settings);
    TForm1 *window = OpenMainWindow();

    window->close();

    // Exactly one error is reported. Its text names the settings path with the platform's native
    // separators.
    ASSERT_EQ(reporter.entries.size(), 1) << reporter.texts().join('\n').toStdString();
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_EQ(reporter.entries[0].text, "Cannot save configuration file. Unable to write to " +
                                            QDir::toNativeSeparators(settings));
    EXPECT_FALSE(window->isVisible());
    // The window still closes and the tables are still emptied, even though saving the settings
    // failed.
    EXPECT_TRUE(Sites.isEmpty());
}

TEST_F(MainWindow, UnreadableSkinIsReportedAndWindowStillOpens) {
    WriteData(SampleSites());
    // Broken is the only skin, and its style sheet path is a folder. Skin 0 therefore selects a
    // skin that cannot be read.
    ASSERT_TRUE(QDir().mkpath("Skins/Broken/skin.qss")); // a folder where the sheet should be
    WriteSetting("skin", "skin", 0);

    TForm1 *window = OpenMainWindow();

    EXPECT_TRUE(window->isVisible());
    // The failure is a single plain report rather than an error, and no style sheet is applied.
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Plain);
    EXPECT_TRUE(reporter.entries[0].text.startsWith("Cannot Load Skins Data Cannot read "))
        << reporter.entries[0].text.toStdString();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(MainWindow, EveryShippedSkinKeepsStatusColours) {
    // Alpha is never submitted (red), Beta was submitted 9 days ago with period 7 (yellow) and
    // Gamma today (green). Site 1 is selected, so a selected row is checked under every skin too.
    WriteData({Site("Alpha", 0), Site("Beta", 0, Day - 9, 7), Site("Gamma", 0, Day, 7)});
    CopyShippedSkins();
    WriteSetting("log", "sitenumber", 1);
    TForm1 *window = OpenMainWindow();
    auto *skins = Control<QComboBox>(Form1, "ComboBox1");
    ASSERT_GE(skins->count(), 3);

    QStringList sheets;
    // Every shipped skin must give a non-empty style sheet that differs from all the earlier ones,
    // and must leave the three status colours as they are.
    for (int i = 0; i < skins->count(); ++i) {
        ChooseWithKeys(skins, i);
        EXPECT_FALSE(qApp->styleSheet().isEmpty()) << skins->currentText().toStdString();
        EXPECT_FALSE(sheets.contains(qApp->styleSheet()));
        sheets.append(qApp->styleSheet());
        EXPECT_EQ(PaintedRowColour(window, 0), Red) << skins->currentText().toStdString();
        EXPECT_EQ(PaintedRowColour(window, 1), Yellow) << skins->currentText().toStdString();
        EXPECT_EQ(PaintedRowColour(window, 2), Green) << skins->currentText().toStdString();
    }
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(MainWindow, CommandButtonsOpenHelpAffiliatePageAndAbout) {
    WriteData(SampleSites());
    TForm1 *window = OpenMainWindow();

    // Button1 opens the help file beside the working folder, and Button3 opens the link GetLink
    // returns for "affiliate"; the fixture records both URLs in order.
    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(Form1, "Button3"), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath("Help/help.chm")));
    EXPECT_EQ(opened[1], QUrl(GetLink("affiliate")));

    // Clicking About twice must leave a single visible About box. It is not modal and the main
    // window stays enabled.
    QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_FALSE(Form3->isModal());
    EXPECT_TRUE(window->isEnabled());
    int aboutBoxes = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        aboutBoxes += qobject_cast<TForm3 *>(top) && top->isVisible();
    EXPECT_EQ(aboutBoxes, 1);
}

TEST_F(MainWindow, HelpWithoutACHMViewerSaysWhatToInstallAndOpensTheHTMLGuide) {
    WriteData({});
    OpenMainWindow();
    // Makes the fixture's opener refuse files ending in chm, as if no viewer for them were
    // installed.
    refusedEndings = {"chm"};

    QTest::mouseClick(Control<QPushButton>(Form1, "Button1"), Qt::LeftButton);

    const QDir here(dir.path());
    // The refused help file is tried first, then the HTML guide. One information report tells the
    // user which viewer to install.
    EXPECT_EQ(opened,
              QList<QUrl>({QUrl::fromLocalFile(here.absoluteFilePath("Help/help.chm")),
                           QUrl::fromLocalFile(here.absoluteFilePath("Help/src/index.html"))}));
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Information);
    EXPECT_TRUE(reporter.entries[0].text.contains("apt-get install xchm"))
        << reporter.entries[0].text.toStdString();
}

// The real opener: xdg-open's status decides, and a missing xdg-open is a failure too.
TEST(Opener, ReportsWhenXdgOpenFindsNoProgram) {
    // Each case gives a fake xdg-open body, or none at all, and whether OpenExternal should report
    // a failure.
    struct Case {
        const char *name;
        const char *script; // nullptr: no xdg-open at all
        bool fails;
    };
    const Case cases[] = {{"opened", "exit 0", false},
                          {"no program for the file", "exit 3", true},
                          {"no xdg-open", nullptr, true}};
    // Saved so that PATH can be restored after each case.
    const QByteArray path = qgetenv("PATH");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        if (c.script) {
            QFile fake(dir.file("xdg-open"));
            ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
            fake.write(QByteArray("#!/bin/sh\necho \"$1\" > \"${0%/*}/asked\"\n") + c.script +
                       "\n");
            fake.close();
            // The shell runs the fake only if it is executable.
            fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
        }
        // PATH holds only the temporary folder, so the fake is the only xdg-open found. In the
        // case without a fake, none is found at all.
        qputenv("PATH", dir.path().toLocal8Bit());
        bool failed = false;
        const QString help = dir.file("Help/help.chm");
        OpenExternal(QUrl::fromLocalFile(help), [&] { failed = true; });
        const QString asked = dir.file("asked");
        // A failure is told when the opener ends, after its note.
        if (c.fails) {
            EXPECT_TRUE(WaitFor([&] { return failed; }, 5000));
        } else if (WaitFor([&] { return QFileInfo::exists(asked); }, 5000)) {
            GiveItTimeToHappen();
        }
        qputenv("PATH", path);
        EXPECT_EQ(failed, c.fails);
        QFile note(asked);
        // Only a fake that ran leaves a note, including the one that exits with status 3.
        EXPECT_EQ(note.open(QIODevice::ReadOnly), c.script != nullptr);
        if (c.script) {
            // The fake was given the local file path, not a file URL.
            EXPECT_EQ(QString::fromLocal8Bit(note.readAll()).trimmed(), help);
        }
    }
}

TEST_F(MainWindow, SquareButtonsCarryTheirToolTips) {
    WriteData({});
    TForm1 *window = OpenMainWindow();
    // Each tip names the button's key.
    const std::pair<const char *, const char *> tips[] = {
        {"BitBtn1", "Go to Site (Ctrl+G)"},
        {"BitBtn2", "Previous Site (Ctrl+PgUp)"},
        {"BitBtn3", "Next Site (Ctrl+PgDown)"},
        {"BitBtn4", "Fill (Ctrl+Return)"},
        {"BitBtn5", "Fill Login Info (Ctrl+Shift+L)"},
        {"BitBtn6", "Mark as Done (Ctrl+D)"}};
    // Every square button must have its tip, a 50 by 50 size and an icon.
    for (const auto &[name, tip] : tips) {
        auto *button = Control<QToolButton>(Form1, name);
        EXPECT_EQ(button->toolTip(), tip);
        EXPECT_EQ(button->size(), QSize(50, 50)) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
    }
    EXPECT_EQ(window->minimumSize(), QSize(910, 600));
    EXPECT_EQ(window->windowTitle(), "Kelvane");
    // With no sites, the count label reads zero.
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "0 Site(s)");
}

// The guide's page on the main window lists every key a square button has.
TEST_F(MainWindow, TheGuideListsTheKeyOfEverySquareButton) {
    WriteData({});
    OpenMainWindow();
    // Reads the help page from the source tree, not from the working folder.
    const QString guide = ReadText(QStringLiteral(KELVANE_SOURCE_DIR "/Help/src/mainwindow.html"));
    ASSERT_FALSE(guide.isEmpty());
    for (int i = 1; i <= 6; ++i) {
        const auto *button = Control<QToolButton>(Form1, QStringLiteral("BitBtn%1").arg(i));
        // Each button's shortcut is rendered as the platform shows it, and the guide must contain
        // that exact text inside kbd tags.
        const QString key = button->shortcut().toString(QKeySequence::NativeText);
        ASSERT_FALSE(key.isEmpty()) << i;
        EXPECT_TRUE(guide.contains("<kbd>" + key + "</kbd>")) << key.toStdString();
    }
}

// "amber.QSS" is not listed: LoadSkin opens NAME.qss, and every listed skin loads.
TEST(Skins, ListsPackedAndUnpackedSkinsAlphabeticallyAndEachOneLoads) {
    TempWorkDir dir;
    struct Entry {
        const char *path;
        bool folder;
    };
    // A skin is either NAME.qss directly in Skins or a folder holding skin.qss. The empty folder,
    // the text file and the upper-case extension are not skins.
    const Entry entries[] = {{"Skins/zephyr.qss", false},    {"Skins/Basalt/skin.qss", false},
                             {"Skins/amber.QSS", false},     {"Skins/Empty", true},
                             {"Skins/readme.txt", false},    {"Skins/Coral/images", true},
                             {"Skins/Coral/skin.qss", false}};
    for (const Entry &e : entries) {
        if (e.folder) {
            ASSERT_TRUE(QDir().mkpath(e.path));
            continue;
        }
        // Makes the parent folder, then opens each file for writing, which creates it empty.
        QDir().mkpath(QFileInfo(e.path).path());
        QFile file(e.path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QStringList listed = ListSkins("Skins");
    // Names come without extension or folder path, in this order.
    EXPECT_EQ(listed, QStringList({"Basalt", "Coral", "zephyr"}));
    for (const QString &name : listed)
        EXPECT_NO_THROW(LoadSkin("Skins", name)) << name.toStdString();
    // A missing skins folder lists nothing.
    EXPECT_TRUE(ListSkins("Missing").isEmpty());
}

TEST(Skins, UnpackedSkinFindsItsImagesFromAnyWorkingFolder) {
    TempWorkDir dir;
    QDir().mkpath("Skins/Coral/images");
    QFile sheet("Skins/Coral/skin.qss");
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    // The three url() forms are a path relative to the skin's folder, a Qt resource path and an
    // absolute path.
    sheet.write("QCheckBox::indicator { image: url(images/tick.png); }\n"
                "QComboBox::down-arrow { image: url(\":/arrow.png\"); }\n"
                "QWidget { background: url( '/abs/bg.png' ); }\n");
    sheet.close();

    const QString loaded = LoadSkin("Skins", "Coral");

    const QString tick = QDir(dir.path()).absoluteFilePath("Skins/Coral/images/tick.png");
    // Only the relative path is rewritten: it becomes an absolute quoted path under the skin's
    // folder, so the images are found from any working folder. The resource and absolute URLs stay
    // as written, spaces and quotes included.
    EXPECT_TRUE(loaded.contains("url(\"" + tick + "\")")) << loaded.toStdString();
    EXPECT_TRUE(loaded.contains("url(\":/arrow.png\")"));
    EXPECT_TRUE(loaded.contains("url( '/abs/bg.png' )"));
    // Loading a skin that does not exist throws KelvaneError.
    EXPECT_THROW(LoadSkin("Skins", "Missing"), KelvaneError);
}

// Scripts of list operations: "[" begin update, "]" end update, "-N" delete
// row N, "+T" append T, "#N" the list reports N rows.
TEST(SiteList, RebuildsInBatchesWithTheSameResultAsOneByOne) {
    struct Case {
        QStringList start;
        QStringList script;
        QStringList expected;
    };
    // The first case shows the trace: a b c d, delete 3 gives a b c, delete 2 gives a b with count
    // 2, append x gives count 3, and the batch ends as a b x. Counts inside a batch include its
    // pending changes. The nested case shows that only the outer end finishes the batch, and the
    // last case runs without one.
    const Case cases[] = {
        {{"a", "b", "c", "d"}, {"[", "-3", "-2", "#2", "+x", "#3", "]"}, {"a", "b", "x"}},
        {{"a", "b", "c"}, {"[", "-1", "+y", "-2", "#2", "]"}, {"a", "c"}},
        {{"a", "b", "c"}, {"[", "-2", "-1", "-0", "#0", "+p", "+q", "]"}, {"p", "q"}},
        {{"a", "b", "c"}, {"[", "-2", "-0", "+z", "]"}, {"b", "z"}},
        {{"a", "b"}, {"[", "[", "-1", "+n", "]", "#2", "]"}, {"a", "n"}},
        {{"a", "b"}, {"-0", "+c", "#2"}, {"b", "c"}},
    };
    for (const Case &c : cases) {
        QListWidget widget;
        widget.addItems(c.start);
        ListBoxSites list(&widget);
        for (const QString &step : c.script) {
            // The step's argument is everything after its first character.
            const QString arg = step.mid(1);
            if (step == "[")
                list.beginUpdate();
            else if (step == "]")
                list.endUpdate();
            else if (step.startsWith('-'))
                list.deleteAt(arg.toInt());
            else if (step.startsWith('+'))
                list.append(arg);
            else
                EXPECT_EQ(list.count(), arg.toInt()) << c.script.join(' ').toStdString();
        }
        QStringList shown;
        for (int row = 0; row < widget.count(); ++row)
            shown.append(widget.item(row)->text());
        EXPECT_EQ(shown, c.expected) << c.script.join(' ').toStdString();
        // After the script, updates must be on again, whether or not a batch was used.
        EXPECT_TRUE(widget.updatesEnabled());
    }
}
