/*
 * Tests for the profile editor window, Form6, opened from the main window's Add and Edit buttons.
 * Saves are checked against the Profiles list, the main window's profile box, each profile's log
 * of site submissions, and the settings file. StartWithAnn gives most tests two sites and the
 * profiles Ann and Bob, with Ann's log recording both sites as submitted, so the tests can tell a
 * new profile's empty log from an old one. The fixture's reporter captures messages and supplies
 * prompt answers, so refusals and renames are asserted without dialogs.
 */
#include "editors/Profile.h"
#include "editors/Site.h"
#include "editors/typinglimit.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/everyfield.h"
#include "support/mainfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace {

class ProfileEditorTest : public WindowTest {
protected:
    // Two sites, profiles Ann and Bob; Ann is selected and has submitted both.
    void StartWithAnn() {
        // Both sites get a submitted count, that state is written to Ann's log, and the profile
        // change is replayed. The assertion then shows the count survived the reload from Ann's
        // log. The add test relies on this to tell a new profile's zero counts apart.
        Start({MakeSite("One", "http://one.example/"), MakeSite("Two", "http://two.example/")},
              {MakeProfile("Ann"), MakeProfile("Bob")}, 0, 0);
        for (TStringsite &s : Sites)
            s.submitted = 45000;
        ::WriteLog("log/Ann");
        Form1->ComboBox2Change();
        ASSERT_EQ(Sites[0].submitted, 45000);
    }

    // Adds a profile with only a name: Button4 opens Add, and Button1 saves.
    void AddNamed(const QString &name) {
        Click(Control<QPushButton>(Form1, "Button4"));
        Control<QLineEdit>(Form6, "Edit19")->setText(name);
        Click(Control<QPushButton>(Form6, "Button1"));
    }

    // A synthetic move at (2,2) sent straight to the widget, so its hover handling runs at once
    // without a real cursor.
    static void MoveMouseOver(QWidget *widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    // Names in the main window's profile box, in display order.
    QStringList ProfileBox() const {
        QStringList names;
        for (int i = 0; i < Control<QComboBox>(Form1, "ComboBox2")->count(); ++i)
            names.append(Control<QComboBox>(Form1, "ComboBox2")->itemText(i));
        return names;
    }
};

TEST_F(ProfileEditorTest, AddCreatesTheLogSelectsTheProfileAndShowsEverySiteNeverSubmitted) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    EXPECT_EQ(Form6->windowTitle(), "Add Profile");
    EXPECT_EQ(Control<QTabWidget>(Form6, "PageControl1")->currentWidget(),
              Control<QWidget>(Form6, "TabSheet1"));
    EXPECT_TRUE(Control<QLineEdit>(Form6, "Edit19")->isEnabled());
    EXPECT_FALSE(MainWindowEnabled());
    Control<QLineEdit>(Form6, "Edit19")->setText("Cy");
    Control<QLineEdit>(Form6, "Edit1")->setText("Cyril");
    Click(Control<QPushButton>(Form6, "Button1"));

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_TRUE(MainWindowEnabled());
    ASSERT_EQ(Profiles.size(), 3);
    EXPECT_EQ(Profiles[2].profilename, "Cy");
    EXPECT_EQ(Profiles[2].firstname, "Cyril");
    EXPECT_EQ(Profiles[2].url, "http://");
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox2")->currentIndex(), 2);
    const QString log = LogOf("Cy");
    EXPECT_TRUE(log.contains("one.example=0")) << log.toStdString();
    EXPECT_TRUE(log.contains("two.example=0")) << log.toStdString();
    for (const TStringsite &s : Sites)
        EXPECT_EQ(s.submitted, 0) << s.name.toStdString();
    EXPECT_TRUE(LogOf("Ann").contains("one.example=45000")) << "other logs are untouched";
}

TEST_F(ProfileEditorTest, SaveRefusesNamesItCannotKeep) {
    struct Case {
        QString name;
        QString message; // start of the message
    };
    // The refused cases: an empty name, an existing name, path separators, a tab, "." and "..",
    // and a name of 31 characters (the typing limit test holds the name box to 30).
    const Case cases[] = {
        {"", "Empty Profile Name"},
        {"Ann", "Profile Name Already Exists"},
        {"../escape", "Profile name cannot be"},
        {"a/b", "Profile name cannot be"},
        {"a\\b", "Profile name cannot be"},
        {"tab\tname", "Profile name cannot be"},
        {".", "Profile name cannot be"},
        {"..", "Profile name cannot be"},
        {QString(31, QChar('n')), "Profile name is too long"},
    };
    StartWithAnn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        reporter.clear();
        Click(Control<QPushButton>(Form1, "Button4"));
        // Leaves the name's tab first, so the test can check that Save returns to TabSheet1, where
        // the name box is.
        Control<QTabWidget>(Form6, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(Form6, "TabSheet3"));
        Control<QLineEdit>(Form6, "Edit19")->setText(c.name);
        Click(Control<QPushButton>(Form6, "Button1"));
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_TRUE(reporter.entries[0].text.startsWith(c.message))
            << reporter.entries[0].text.toStdString();
        EXPECT_TRUE(Form6->isVisible());
        EXPECT_EQ(Control<QTabWidget>(Form6, "PageControl1")->currentWidget(),
                  Control<QWidget>(Form6, "TabSheet1"));
        EXPECT_EQ(Profiles.size(), 2);
        // Button2 cancels each refused add, so every case starts from a closed editor and the same
        // two profiles.
        Click(Control<QPushButton>(Form6, "Button2"));
    }
    // Still only the two logs, with no new file or folder, so no refused name created anything on
    // disk, inside or outside the log folder.
    EXPECT_EQ(QDir("log").entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::AllDirs).size(), 2);
    EXPECT_FALSE(QFile::exists("escape.txt"));
}

// Profiles named "中" and "文" would both read back as "?" and share one log:
// Save names the field and the character, on the field's own tab.
TEST_F(ProfileEditorTest, TextTheCodePageCannotHoldIsRefused) {
    const struct {
        const char *box;
        const char *caption;
    } cases[] = {{"Edit19", "Profile Name"}, {"Edit5", "City"}, {"Memo4", "Long Description"}};
    StartWithAnn();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        Click(Control<QPushButton>(Form1, "Button4"));
        Control<QLineEdit>(Form6, "Edit19")->setText("Plain");
        QWidget *box = Form6->findChild<QWidget *>(c.box);
        const QString text = QString::fromUtf8("ok \u6587");
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->setText(text);
        else
            qobject_cast<QPlainTextEdit *>(box)->setPlainText(text);
        Control<QTabWidget>(Form6, "PageControl1")
            ->setCurrentWidget(Control<QWidget>(Form6, "TabSheet3"));
        reporter.clear();
        Click(Control<QPushButton>(Form6, "Button1"));
        ASSERT_EQ(reporter.entries.size(), 1);
        // The message begins with the box's caption, then the character in quotes and its code
        // point.
        EXPECT_TRUE(reporter.entries[0].text.startsWith(
            QString(c.caption) + QString::fromUtf8(" holds \"\u6587\" (U+6587)")))
            << reporter.entries[0].text.toStdString();
        EXPECT_TRUE(Form6->isVisible());
        EXPECT_TRUE(Control<QTabWidget>(Form6, "PageControl1")->currentWidget()->isAncestorOf(box));
        EXPECT_EQ(Profiles.size(), 2);
        Click(Control<QPushButton>(Form6, "Button2"));
    }
    // The refused saves left only the two original log files.
    EXPECT_EQ(QDir("log").entryList(QDir::Files).size(), 2);
}

TEST_F(ProfileEditorTest, SameNameInOtherCaseIsAnotherProfile) {
    StartWithAnn();
    // Names are compared with case: "ANN" sits beside "Ann" and has its own log file.
    AddNamed("ANN");
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob", "ANN"}));
    EXPECT_TRUE(QFile::exists("log/ANN.txt"));
}

TEST_F(ProfileEditorTest, EditKeepsThePlaceAndTheLog) {
    StartWithAnn();
    // Bob is selected first, so Edit opens on Bob and the test can check that index 1 stays
    // selected after Save.
    Control<QComboBox>(Form1, "ComboBox2")->setCurrentIndex(1);
    const QString bobLog = LogOf("Bob");
    // Edit opens on TabSheet2 with the name box disabled, so a profile cannot be renamed here.
    Click(Control<QPushButton>(Form1, "Button5"));
    EXPECT_EQ(Form6->windowTitle(), "Edit Profile");
    EXPECT_EQ(Control<QTabWidget>(Form6, "PageControl1")->currentWidget(),
              Control<QWidget>(Form6, "TabSheet2"));
    EXPECT_FALSE(Control<QLineEdit>(Form6, "Edit19")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(Form6, "Edit19")->text(), "Bob");
    EXPECT_EQ(Control<QLineEdit>(Form6, "Edit1")->text(), "Bob first");
    EXPECT_EQ(Control<QLineEdit>(Form6, "Edit4")->text(), "bob@example.org");
    Control<QLineEdit>(Form6, "Edit13")->setText("Bob's site");
    Control<LimitedMemo>(Form6, "Memo4")->setPlainText("line one\nline two");
    Click(Control<QPushButton>(Form6, "Button1"));

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(Profiles[1].title, "Bob's site");
    EXPECT_EQ(Profiles[1].longdesc, "line one\nline two");
    EXPECT_EQ(Profiles[1].firstname, "Bob first");
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(Control<QComboBox>(Form1, "ComboBox2")->currentIndex(), 1);
    // The edit rewrote Bob's record but not a byte of his log.
    EXPECT_EQ(LogOf("Bob"), bobLog);
}

// Each box shows its own field under its own caption, and Save gives back
// every field of the record.
TEST_F(ProfileEditorTest, EveryBoxShowsItsFieldUnderItsCaption) {
    using P = TStringprofile;
    // Each entry pairs a box with the record member it shows and the caption of the label whose
    // buddy it is. Loading a profile with every field filled and saving it unchanged must give
    // back an equal record, so each box round-trips its own member.
    const struct {
        const char *box;
        QString P::*field;
        const char *caption;
    } boxes[] = {
        {"Edit19", &P::profilename, "Profile Name:"},
        {"Edit1", &P::firstname, "First Name:"},
        {"Edit2", &P::lastname, "Last Name:"},
        {"Edit3", &P::fullname, "Full Name:"},
        {"Edit4", &P::email, "Email:"},
        {"Memo1", &P::address1, "Address 1:"},
        {"Memo2", &P::address2, "Address2:"},
        {"Edit5", &P::city, "City:"},
        {"Edit6", &P::state, "State:"},
        {"Edit7", &P::country, "Country:"},
        {"Edit8", &P::zip, "Zip Code:"},
        {"Edit9", &P::phone, "Phone:"},
        {"Edit10", &P::organization, "Organization:"},
        {"Edit11", &P::job, "Job:"},
        {"Edit12", &P::url, "URL:"},
        {"Edit13", &P::title, "Title:"},
        {"Edit21", &P::subtitle, "Subtitle:"},
        {"Edit14", &P::keyword, "Keyword:"},
        {"Memo3", &P::shortdesc, "Short Description:"},
        {"Memo4", &P::longdesc, "Long Description:"},
        {"Edit15", &P::category, "Category:"},
        {"Edit16", &P::subcategory, "Sub Category:"},
        {"Edit17", &P::optional1, "Additional1:"},
        {"Edit18", &P::optional2, "Additional2:"},
        {"Edit20", &P::optional3, "Additional3:"},
        {"Memo5", &P::optional4, "Additional4:"},
        {"Memo6", &P::optional5, "Additional5:"},
        {"Edit22", &P::padurl, "PAD URL:"},
        {"Edit23", &P::regnow, "RegNow:"},
        {"Edit24", &P::shareit, "Share IT:"},
        {"Edit25", &P::plimus, "Plimus:"},
        {"Edit26", &P::backlink, "Reciprocal Link:"},
        {"Edit27", &P::lisence, "Lisence for Testing:"},
    };
    TStringprofile bob = ProfileWithEveryField(1);
    bob.profilename = "Bob";
    Start({MakeSite("One", "http://one.example/")}, {MakeProfile("Ann"), bob}, 0, 1);
    Click(Control<QPushButton>(Form1, "Button5"));
    ASSERT_EQ(Form6->windowTitle(), "Edit Profile");
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box);
        auto *box = Control<QWidget>(Form6, b.box);
        const auto *edit = qobject_cast<QLineEdit *>(box);
        EXPECT_EQ(edit ? edit->text() : qobject_cast<QPlainTextEdit *>(box)->toPlainText(),
                  bob.*b.field);
        const QList<QLabel *> labels = Form6->findChildren<QLabel *>();
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [&](const QLabel *l) { return l->buddy() == box; });
        ASSERT_NE(label, labels.end());
        EXPECT_EQ((*label)->text(), b.caption);
    }
    Click(Control<QPushButton>(Form6, "Button1"));
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(Profiles[1], bob);
}

TEST_F(ProfileEditorTest, EditToAnotherProfilesNameIsRefused) {
    StartWithAnn();
    Control<QComboBox>(Form1, "ComboBox2")->setCurrentIndex(1);
    Click(Control<QPushButton>(Form1, "Button5"));
    // Although the name box is disabled in Edit, setting it directly still reaches the duplicate
    // check, which refuses it and leaves Bob's name.
    Control<QLineEdit>(Form6, "Edit19")->setText("Ann");
    Click(Control<QPushButton>(Form6, "Button1"));
    EXPECT_EQ(reporter.texts(), QStringList{"Profile name Already Exists"});
    EXPECT_EQ(Profiles[1].profilename, "Bob");
    EXPECT_TRUE(Form6->isVisible());
}

TEST_F(ProfileEditorTest, RenameIsKeptAfterCancelAndBackAtTheNextStart) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    // The answers are used in order. The empty answer and the 21-character one are refused and
    // asked again, so three prompts are shown and the third, "Nickname", is taken.
    reporter.promptAnswers = {QString(), QString(21, QChar('x')), QString("Nickname")};
    Click(Control<QLabel>(Form6, "Label21"));
    // The prompt text is caption, question and current name joined by '|'.
    EXPECT_EQ(reporter.prompts.first(), "Change Variable Name|New Variable Name|Additional1");
    EXPECT_EQ(reporter.prompts.size(), 3) << "empty and 21 characters are asked again";
    // The new name shows with a colon on the label and without one as the site editor's additional
    // caption.
    EXPECT_EQ(Control<QLabel>(Form6, "Label21")->text(), "Nickname:");
    EXPECT_EQ(Form5->AdditionalCaption(1), "Nickname");
    // Cancelling the profile editor still writes the renamed caption to the settings file.
    // Unrenamed slots are written with their default names.
    Click(Control<QPushButton>(Form6, "Button2"));
    EXPECT_EQ(IniFile().ReadString("additional", "additional1", ""), "Nickname");
    EXPECT_EQ(IniFile().ReadString("additional", "additional5", ""), "Additional5");

    // After a restart, the renamed caption is read back, and the neighbouring label keeps its
    // default.
    Restart();
    EXPECT_EQ(Control<QLabel>(Form6, "Label21")->text(), "Nickname:");
    EXPECT_EQ(Control<QLabel>(Form6, "Label22")->text(), "Additional2:");
    EXPECT_EQ(Form5->AdditionalCaption(1), "Nickname");
}

TEST_F(ProfileEditorTest, CancelledPromptKeepsTheName) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    // With no prompt answers given, both the label and the site editor's caption keep the default
    // name.
    Click(Control<QLabel>(Form6, "Label31"));
    EXPECT_EQ(Control<QLabel>(Form6, "Label31")->text(), "Additional5:");
    EXPECT_EQ(Form5->AdditionalCaption(5), "Additional5");
}

TEST_F(ProfileEditorTest, CaptionsTurnBoldUnderTheMouseAndBackOverTheTab) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    Control<QTabWidget>(Form6, "PageControl1")
        ->setCurrentWidget(Control<QWidget>(Form6, "TabSheet4"));
    // The Additional captions show a hand cursor and a tooltip offering to rename them.
    EXPECT_EQ(Control<QLabel>(Form6, "Label21")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Control<QLabel>(Form6, "Label21")->toolTip(), "Click to Edit Variable Name");
    EXPECT_FALSE(Control<QLabel>(Form6, "Label21")->font().bold());
    // Moving from Label21 to Label30 leaves both bold and Label22 plain. Only moving over the tab
    // sheet makes every caption plain again.
    MoveMouseOver(Control<QLabel>(Form6, "Label21"));
    MoveMouseOver(Control<QLabel>(Form6, "Label30"));
    EXPECT_TRUE(Control<QLabel>(Form6, "Label21")->font().bold())
        << "leaving a caption keeps it bold";
    EXPECT_TRUE(Control<QLabel>(Form6, "Label30")->font().bold());
    EXPECT_FALSE(Control<QLabel>(Form6, "Label22")->font().bold());
    MoveMouseOver(Control<QWidget>(Form6, "TabSheet4"));
    for (QLabel *caption : {Control<QLabel>(Form6, "Label21"), Control<QLabel>(Form6, "Label22"),
                            Control<QLabel>(Form6, "Label28"), Control<QLabel>(Form6, "Label30"),
                            Control<QLabel>(Form6, "Label31")})
        EXPECT_FALSE(caption->font().bold()) << caption->objectName().toStdString();
}

TEST_F(ProfileEditorTest, CountersFollowTheirBoxes) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    // Typed text updates Memo5's counter, while Memo6's updates after setPlainText. "a\nb" counts
    // as 4, so a line break counts as two characters.
    QTest::keyClicks(Control<LimitedMemo>(Form6, "Memo5"), "abcde");
    EXPECT_EQ(Control<QLabel>(Form6, "Label32")->text(), "(5/1020 chars)");
    Control<LimitedMemo>(Form6, "Memo6")->setPlainText("a\nb");
    EXPECT_EQ(Control<QLabel>(Form6, "Label33")->text(), "(4/1020 chars)");
    // The description counters use another format. Memo4 reports 10300 characters, so that counter
    // shows the length of text set in code.
    Control<LimitedMemo>(Form6, "Memo3")->setPlainText("ab\ncd");
    EXPECT_EQ(Control<QLabel>(Form6, "Label26")->text(), "6 Character(s)");
    Control<LimitedMemo>(Form6, "Memo4")->setPlainText(QString(10300, QChar('z')));
    EXPECT_EQ(Control<QLabel>(Form6, "Label27")->text(), "10300 Character(s)");
}

TEST_F(ProfileEditorTest, TypingIsHeldToWhatTheRecordStores) {
    struct Case {
        const char *box;
        int limit;
    };
    // Typing five characters past each limit leaves exactly the limit, for name, zip, RegNow,
    // licence and first name boxes on different tabs.
    const Case cases[] = {
        {"Edit19", 30}, {"Edit8", 10}, {"Edit23", 32}, {"Edit27", 64}, {"Edit1", 50}};
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = Form6->findChild<QLineEdit *>(c.box);
        ASSERT_NE(box, nullptr);
        // Each box's tab is shown before typing into it.
        Control<QTabWidget>(Form6, "PageControl1")->setCurrentWidget(box->parentWidget());
        box->clear();
        QTest::keyClicks(box, QString(c.limit + 5, QChar('k')));
        EXPECT_EQ(box->text().size(), c.limit);
    }
    // 254 characters plus a line break counting as two would pass Memo1's limit, so Return is
    // refused and the length stays 254.
    Control<LimitedMemo>(Form6, "Memo1")->setPlainText(QString(254, QChar('a')));
    Control<LimitedMemo>(Form6, "Memo1")->moveCursor(QTextCursor::End);
    QTest::keyClick(Control<LimitedMemo>(Form6, "Memo1"), Qt::Key_Return);
    EXPECT_EQ(Control<LimitedMemo>(Form6, "Memo1")->toPlainText().size(), 254)
        << "a line break needs two";
}

TEST_F(ProfileEditorTest, OnlyTheFifthAdditionalBoxSelectsAllOnASingleClick) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    Control<QTabWidget>(Form6, "PageControl1")
        ->setCurrentWidget(Control<QWidget>(Form6, "TabSheet4"));
    // A single click selects all of Memo6 but not Memo5. A double click in Memo5 selects its whole
    // text, both words and not only one.
    Control<LimitedMemo>(Form6, "Memo5")->setPlainText("fourth text");
    Control<LimitedMemo>(Form6, "Memo6")->setPlainText("fifth text");
    QTest::mouseClick(Control<LimitedMemo>(Form6, "Memo6")->viewport(), Qt::LeftButton);
    EXPECT_EQ(Control<LimitedMemo>(Form6, "Memo6")->textCursor().selectedText(), "fifth text");
    QTest::mouseClick(Control<LimitedMemo>(Form6, "Memo5")->viewport(), Qt::LeftButton);
    EXPECT_FALSE(Control<LimitedMemo>(Form6, "Memo5")->textCursor().hasSelection());
    QTest::mouseDClick(Control<LimitedMemo>(Form6, "Memo5")->viewport(), Qt::LeftButton);
    EXPECT_EQ(Control<LimitedMemo>(Form6, "Memo5")->textCursor().selectedText(), "fourth text");
}

TEST_F(ProfileEditorTest, UnwritableSettingsAreReportedAndTheEditorClosesAnyway) {
    StartWithAnn();
    Click(Control<QPushButton>(Form1, "Button4"));
    // Points the settings at a folder that does not exist. Cancel must still close the editor and
    // report one error that starts with the configuration message.
    SetSettingsPath(dir.file("missing/folder/kelvane.ini"));
    Click(Control<QPushButton>(Form6, "Button2"));
    EXPECT_FALSE(Form6->isVisible());
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[0].text.startsWith("Cannot save configuration setting. "))
        << reporter.entries[0].text.toStdString();
}

} // namespace
