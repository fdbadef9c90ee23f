/*
 * Drives the site editor window (Form5) through the main window (Form1), checking how a site is
 * added or edited and what a save changes. Each test starts the fixture with given sites and
 * profiles, opens the editor with Button7 (add) or Button8 (edit the selected row), fills its
 * boxes, and saves with Button1 or cancels with Button2. The checks cover the order of save
 * validations, refusal of over-long or unencodable text, typing and paste limits, the login boxes,
 * and the token popup menu. They also read the Sites table, the CategoryView row map, the list and
 * per-profile logs. reporter collects every message and is cleared just before the action under
 * check.
 */
#include "editors/Site.h"
#include "editors/parser.h"
#include "editors/typinglimit.h"
#include "global/global.h"
#include "global/inifile.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/mainfixture.h"
#include "support/waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace {

const QString Existing = QStringLiteral("http://example.com/submit");

// Fixture helpers shared by every test; each reaches editor boxes by object name through Control,
// so renaming a widget breaks these lookups.
class SiteEditorTest : public WindowTest {
protected:
    // One site in the listed category and one profile, Ann, whose log the save tests read.
    void StartWithOneSite() { Start({MakeSite("Example", Existing)}, {MakeProfile("Ann")}); }

    void OpenAdd() { Click(Control<QPushButton>(Form1, "Button7")); }

    // Sets the four main boxes by program, which is not held to the typing limits, then presses
    // Save; empty lists mean a site with no fields.
    void FillAndSave(const QString &name, const QString &url, const QString &fields = {},
                     const QString &values = {}) {
        Control<QLineEdit>(Form5, "Edit1")->setText(name);
        Control<QLineEdit>(Form5, "Edit2")->setText(url);
        Control<LimitedMemo>(Form5, "Memo1")->setPlainText(fields);
        Control<LimitedMemo>(Form5, "Memo2")->setPlainText(values);
        Click(Control<QPushButton>(Form5, "Button1"));
    }

    // Finds a menu item by object name, not caption, so lookups still work after
    // SetAdditionalCaption renames an item.
    QToolButton *TokenItem(const char *name) const {
        return Form5->PopupMenu1->findChild<QToolButton *>(name);
    }

    // Opens the token menu the way a right click on the value list would, by sending a mouse
    // context-menu event to the memo's viewport.
    void OpenTokenMenu() {
        QWidget *viewport = Control<LimitedMemo>(Form5, "Memo2")->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
        // An ASSERT in a void helper only returns from the helper, so a caller still runs on after
        // a menu that never appeared.
        ASSERT_TRUE(WaitFor([this] { return Form5->PopupMenu1->isVisible(); }));
    }
};

TEST_F(SiteEditorTest, AddOpensWithTheShownCategoryAndLocksTheMainWindow) {
    // No sites, no profiles, and category 4 shown; the editor's combo box must open on that
    // category, whose text is "Ping Server".
    Start({}, {}, 4);
    OpenAdd();
    EXPECT_TRUE(Form5->isVisible());
    EXPECT_EQ(Form5->windowTitle(), "Add Site");
    EXPECT_EQ(Control<QComboBox>(Form5, "ComboBox1")->currentText(), "Ping Server");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit2")->text(), "http://");
    // Submit Every starts at "0"; the digits-only test later types after this text and gets "012".
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit8")->text(), "0");
    // The editor locks the main window while it is open, but its own Save button must stay
    // enabled.
    EXPECT_FALSE(MainWindowEnabled());
    EXPECT_TRUE(Control<QPushButton>(Form5, "Button1")->isEnabled())
        << "the editor itself stays usable";

    Click(Control<QPushButton>(Form5, "Button2"));
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_TRUE(MainWindowEnabled());
}

TEST_F(SiteEditorTest, ClosingTheEditorAnyWayUnlocksTheMainWindow) {
    StartWithOneSite();
    OpenAdd();
    // Closing the window directly and pressing Escape must both unlock the main window, not only
    // the Cancel button.
    Form5->close();
    EXPECT_TRUE(MainWindowEnabled());
    OpenAdd();
    QTest::keyClick(Form5, Qt::Key_Escape);
    EXPECT_FALSE(Form5->isVisible());
    EXPECT_TRUE(MainWindowEnabled());
}

TEST_F(SiteEditorTest, SaveChecksInOrderAndKeepsTheEditorOpen) {
    struct Case {
        QString name, url, fields, values, message;
    };
    // Rows are ordered so each row breaks only the first check it reaches: the second row also has
    // a bare scheme and an unmatched field, yet only "Empty Name" is reported, so the name check
    // comes first.
    const Case cases[] = {
        {"", "http://a.example", "", "", "Empty Name"},
        {"", "http://", "|a|", "", "Empty Name"},
        {"A", "", "", "", "Empty URL"},
        {"A", "http://", "", "", "Empty URL"},
        {"A", "https://", "", "", "Empty URL"},
        {"A", "ftp://", "", "", "Empty URL"},
        {"A", "http://a.example", "|a|,|b|", "|x|", "Invalid Format For Field And Value"},
        {"A", "https://example.com/submit", "", "", "URL Already Exists"},
        {"A", "http://www.example.com/submit", "", "", "URL Already Exists"},
        {"A", "http://example.com/other/page", "", "", "URL Already Exists"},
    };
    // One stored site is needed so the last three rows can hit the duplicate check.
    StartWithOneSite();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString() + " / " + c.message.toStdString());
        OpenAdd();
        // Cleared after opening the editor so only messages raised by Save are compared.
        reporter.clear();
        FillAndSave(c.name, c.url, c.fields, c.values);
        // Exactly one message is expected: validation stops at the first failure.
        EXPECT_EQ(reporter.texts(), QStringList{c.message});
        EXPECT_TRUE(Form5->isVisible());
        EXPECT_EQ(Sites.size(), 1);
        // Cancel closes the editor so the next row opens it fresh with OpenAdd.
        Click(Control<QPushButton>(Form5, "Button2"));
    }
}

TEST_F(SiteEditorTest, SaveAcceptsWhatOnlyLooksEmptyOrDuplicate) {
    struct Case {
        QString url, fields, values;
    };
    // Each row nearly matches a refusal rule but must pass: the bare-scheme test is
    // case-sensitive, hosts differing in case are distinct, and two fields with two values form a
    // valid pair.
    const Case cases[] = {
        {"HTTP://", "", ""},                   // the bare-scheme test is case-sensitive
        {"http://EXAMPLE.com/submit", "", ""}, // hosts differing in case are distinct
        {"http://b.example", "", ""},          // no fields at all
        {"http://c.example", "|a|,|b|", "|x|,|y|"},
    };
    StartWithOneSite();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Taken per row because each accepted row adds a site, so the count grows by one each
        // time.
        const qsizetype before = Sites.size();
        OpenAdd();
        reporter.clear();
        FillAndSave("New", c.url, c.fields, c.values);
        EXPECT_TRUE(reporter.texts().isEmpty()) << reporter.texts().join(";").toStdString();
        EXPECT_FALSE(Form5->isVisible());
        ASSERT_EQ(Sites.size(), before + 1);
        EXPECT_EQ(Sites.last().url, c.url);
        EXPECT_EQ(Sites.last().field, c.fields);
        EXPECT_EQ(Sites.last().value, c.values);
    }
}

TEST_F(SiteEditorTest, AddStoresEveryBoxAndListsTheSiteWhenItsCategoryIsShown) {
    StartWithOneSite();
    OpenAdd();
    // Submit Every set to 7 must land in period; the other boxes keep their opening values.
    Control<QLineEdit>(Form5, "Edit8")->setText("7");
    FillAndSave("New", "http://new.example/form", "|q|", "|Email|");
    ASSERT_EQ(Sites.size(), 2);
    const TStringsite &added = Sites.last();
    EXPECT_EQ(added.name, "New");
    // The editor opened on category 0, the one StartWithOneSite shows, so the site is listed.
    EXPECT_EQ(added.category, 0);
    EXPECT_EQ(added.period, 7);
    EXPECT_EQ(added.submitted, 0);
    EXPECT_FALSE(added.login);
    EXPECT_EQ(added.loginurl, "http://") << "the untouched Login URL box keeps its first text";
    EXPECT_EQ(ListRows(), (QStringList{"Example", "New"}));
    // CategoryView maps list rows to Sites indices: rows 0 and 1 show Sites[0] and Sites[1].
    EXPECT_EQ(CategoryView, (QList<qint32>{0, 1}));
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "2 Site(s)");
    // Each profile log gains a line for the new site's host with the value 0.
    EXPECT_TRUE(LogOf("Ann").contains("new.example=0"));
}

TEST_F(SiteEditorTest, NewSiteOfAnotherCategoryReachesEveryLogButNotTheList) {
    Start({MakeSite("Example", Existing)}, {MakeProfile("Ann"), MakeProfile("Bob")});
    OpenAdd();
    // Category 2 is not the one shown, so the list and the site count stay as they were.
    Control<QComboBox>(Form5, "ComboBox1")->setCurrentIndex(2);
    FillAndSave("Dir", "http://dir.example/add");
    ASSERT_EQ(Sites.size(), 2);
    EXPECT_EQ(Sites.last().category, 2);
    EXPECT_EQ(ListRows(), QStringList{"Example"});
    EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(), "1 Site(s)");
    // The log line is written for every profile, not only for profiles of the shown category.
    for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Bob")})
        EXPECT_TRUE(LogOf(name).contains("dir.example=0")) << name.toStdString();
}

TEST_F(SiteEditorTest, TextTooLongForTheDataFileIsRefusedNotCut) {
    struct Case {
        const char *box;
        int length;
        const char *what;
    };
    // Each length is one past that box's stored limit; the memo lengths exceed the counters' 510
    // and 1020 by one. Typing would stop sooner, so the text is set by program.
    const Case cases[] = {
        {"Edit1", 51, "Name"},         {"Edit2", 511, "URL"},       {"Memo1", 511, "Field list"},
        {"Memo2", 1021, "Value list"}, {"Edit7", 511, "Login URL"}, {"Edit5", 51, "User Field"},
    };
    StartWithOneSite();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        OpenAdd();
        // Checking Login enables the login boxes, so Edit7 and Edit5 can hold text.
        Control<QCheckBox>(Form5, "CheckBox1")->setChecked(true);
        // A valid name and URL are set first so that only the long box can fail.
        Control<QLineEdit>(Form5, "Edit1")->setText("Long");
        Control<QLineEdit>(Form5, "Edit2")->setText("http://long.example/");
        QWidget *box = Form5->findChild<QWidget *>(c.box);
        QString text = QString(c.length, QChar('x'));
        if (auto *edit = qobject_cast<QLineEdit *>(box)) {
            if (QByteArray(c.box) == "Edit2" || QByteArray(c.box) == "Edit7")
                text = "http://long.example/" + text.mid(20);
            edit->setText(text);
            EXPECT_EQ(edit->text().size(), c.length) << "text set by program is not cut";
        } else {
            // one item, so that the other list can match it
            text = "|" + text.mid(2) + "|";
            auto *memo = qobject_cast<QPlainTextEdit *>(box);
            memo->setPlainText(text);
            QPlainTextEdit *other = memo == Control<LimitedMemo>(Form5, "Memo1")
                                        ? Control<LimitedMemo>(Form5, "Memo2")
                                        : Control<LimitedMemo>(Form5, "Memo1");
            other->setPlainText("|x|");
        }
        reporter.clear();
        Click(Control<QPushButton>(Form5, "Button1"));
        // One error, naming the box, and nothing stored: the text is refused, never cut to fit.
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
        EXPECT_TRUE(reporter.entries[0].text.startsWith(c.what))
            << reporter.entries[0].text.toStdString();
        EXPECT_TRUE(Form5->isVisible());
        EXPECT_EQ(Sites.size(), 1);
        Click(Control<QPushButton>(Form5, "Button2"));
    }
}

// Under windows-1252 a Chinese character would come back as "?" at the next
// start: Save names the field and the character and keeps the editor open.
TEST_F(SiteEditorTest, TextTheCodePageCannotHoldIsRefused) {
    // Name, URL and Password are each tried alone, while the other boxes hold plain text.
    const struct {
        const char *box;
        const char *what;
    } cases[] = {{"Edit1", "Name"}, {"Edit2", "URL"}, {"Edit4", "Password"}};
    StartWithOneSite();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OpenAdd();
        // Checked so the password box, Edit4, is enabled and can hold text.
        Control<QCheckBox>(Form5, "CheckBox1")->setChecked(true);
        Control<QLineEdit>(Form5, "Edit1")->setText("Plain");
        Control<QLineEdit>(Form5, "Edit2")->setText("http://plain.example/");
        QLineEdit *box = Control<QLineEdit>(Form5, c.box);
        // The characters are appended so the rest of the box stays encodable; the message must
        // name only the first one.
        box->setText(box->text() + QString::fromUtf8("\u4e2d\u6587"));
        reporter.clear();
        Click(Control<QPushButton>(Form5, "Button1"));
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
        const QString text = reporter.entries[0].text;
        EXPECT_TRUE(
            text.startsWith(QString(c.what) + QString::fromUtf8(" holds \"\u4e2d\" (U+4E2D)")))
            << text.toStdString();
        EXPECT_TRUE(text.contains("windows-1252")) << text.toStdString();
        EXPECT_TRUE(Form5->isVisible());
        // After the refusal, focus is on the box that holds the character, so it can be corrected
        // at once.
        EXPECT_EQ(Form5->focusWidget(), box);
        EXPECT_EQ(Sites.size(), 1);
        Click(Control<QPushButton>(Form5, "Button2"));
    }
}

TEST_F(SiteEditorTest, TypingIsHeldToTheLimitsButProgramTextIsNot) {
    StartWithOneSite();
    OpenAdd();
    Control<QLineEdit>(Form5, "Edit1")->setFocus();
    // Typing 35 characters stops at the name's typing limit of 30.
    QTest::keyClicks(Control<QLineEdit>(Form5, "Edit1"), QString(35, QChar('n')));
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit1")->text().size(), 30);

    Control<QLineEdit>(Form5, "Edit1")->setText(QString(40, QChar('m')));
    // A text already past the limit may still shrink: Backspace takes 40 to 39 and is not blocked.
    QTest::keyClick(Control<QLineEdit>(Form5, "Edit1"), Qt::Key_Backspace);
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit1")->text().size(), 39)
        << "an over-long text can still be shortened";

    Control<LimitedMemo>(Form5, "Memo1")->setPlainText(QString(509, QChar('f')));
    Control<LimitedMemo>(Form5, "Memo1")->moveCursor(QTextCursor::End);
    // With 509 of 510 used, only "a" fits and "bc" are dropped.
    QTest::keyClicks(Control<LimitedMemo>(Form5, "Memo1"), "abc");
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo1")->toPlainText().size(), 510);
    EXPECT_EQ(Control<QLabel>(Form5, "Label11")->text(), "(510/510 chars)");
    // Return adds nothing at the limit.
    QTest::keyClick(Control<LimitedMemo>(Form5, "Memo1"), Qt::Key_Return);
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo1")->toPlainText().size(), 510);

    Control<LimitedMemo>(Form5, "Memo2")->setPlainText(QString(1017, QChar('v')));
    Control<LimitedMemo>(Form5, "Memo2")->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText("abcdef");
    // 1017 of 1020 leaves room for 3, so of the 6 pasted characters only "abc" are kept.
    QTest::keyClick(Control<LimitedMemo>(Form5, "Memo2"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo2")->toPlainText(),
              QString(1017, QChar('v')) + "abc")
        << "a paste is cut to the room left";

    // A one-line box keeps as much of a paste as fits, by keyboard and by its menu.
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu" : "keyboard");
        // 26 of 30 characters with 2 selected leaves room for 30 - 26 + 2 = 6, so the 9-digit
        // paste becomes "123456" in place of the selection, followed by the other 24 characters.
        Control<QLineEdit>(Form5, "Edit1")->setText(QString(26, QChar('n')));
        Control<QLineEdit>(Form5, "Edit1")->setFocus();
        Control<QLineEdit>(Form5, "Edit1")->setSelection(0, 2);
        QApplication::clipboard()->setText("123456789");
        if (byMenu) {
            QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  Control<QLineEdit>(Form5, "Edit1")->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(Control<QLineEdit>(Form5, "Edit1"), &ask);
            // The context menu is the line edit's standard one, found as the active popup, and its
            // Paste action is looked up by text.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QAction *paste = nullptr;
            for (QAction *action : menu->actions())
                if (action->text().startsWith("&Paste"))
                    paste = action;
            ASSERT_NE(paste, nullptr);
            paste->trigger();
            // The popup is closed by hand so the next loop pass starts without it.
            menu->close();
        } else {
            QTest::keyClick(Control<QLineEdit>(Form5, "Edit1"), Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(Control<QLineEdit>(Form5, "Edit1")->text(), "123456" + QString(24, QChar('n')));
    }

    // The box starts as "0" and typing appends after it; the letter is refused, so "1a2" yields
    // "012".
    QTest::keyClicks(Control<QLineEdit>(Form5, "Edit8"), "1a2");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit8")->text(), "012")
        << "Submit Every takes digits only";
}

TEST_F(SiteEditorTest, CountersCountALineBreakAsTwo) {
    StartWithOneSite();
    OpenAdd();
    Control<LimitedMemo>(Form5, "Memo1")->setPlainText("ab\ncd");
    // Four letters plus a line break counted as two make 6.
    EXPECT_EQ(Control<QLabel>(Form5, "Label11")->text(), "(6/510 chars)");
    Control<LimitedMemo>(Form5, "Memo2")->setPlainText(QString(1100, QChar('v')));
    // Text set by program may exceed the limit, and the counter shows it: 1100 of 1020.
    EXPECT_EQ(Control<QLabel>(Form5, "Label12")->text(), "(1100/1020 chars)");
    Control<LimitedMemo>(Form5, "Memo2")->clear();
    EXPECT_EQ(Control<QLabel>(Form5, "Label12")->text(), "(0/1020 chars)");
}

TEST_F(SiteEditorTest, LoginCheckBoxEnablesAndClearsTheLoginBoxes) {
    StartWithOneSite();
    OpenAdd();
    // The five login boxes: login URL, user field, password field, user name and password.
    QList<QLineEdit *> boxes = {
        Control<QLineEdit>(Form5, "Edit7"), Control<QLineEdit>(Form5, "Edit5"),
        Control<QLineEdit>(Form5, "Edit6"), Control<QLineEdit>(Form5, "Edit3"),
        Control<QLineEdit>(Form5, "Edit4")};
    Click(Control<QCheckBox>(Form5, "CheckBox1"));
    for (QLineEdit *box : boxes)
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(Control<QLabel>(Form5, "Label8")->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit7")->text(), "http://");
    Control<QLineEdit>(Form5, "Edit7")->setText("http://example.com/login");
    Control<QLineEdit>(Form5, "Edit5")->setText("user");
    Control<QLineEdit>(Form5, "Edit4")->setText("secret");
    // Unchecking clears every login box as well as disabling it, so no stale login is saved.
    Click(Control<QCheckBox>(Form5, "CheckBox1"));
    for (QLineEdit *box : boxes) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    }
    EXPECT_FALSE(Control<QLabel>(Form5, "Label14")->isEnabled());
    // The password box keeps hiding its text whatever its enabled state.
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit4")->echoMode(), QLineEdit::Password);
}

TEST_F(SiteEditorTest, TokenMenuAppendsTokensWhateverTheCaptions) {
    StartWithOneSite();
    OpenAdd();
    Control<LimitedMemo>(Form5, "Memo2")->setPlainText("literal");
    // The cursor is moved to the start to show that a token is appended at the end, not inserted
    // at the cursor.
    Control<LimitedMemo>(Form5, "Memo2")->moveCursor(QTextCursor::Start);
    OpenTokenMenu();
    Click(TokenItem("Address21"));
    EXPECT_FALSE(Form5->PopupMenu1->isVisible());
    // The pick closes the menu and joins the token to the earlier text with a comma.
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo2")->toPlainText(), "literal,|Address2|");

    Control<LimitedMemo>(Form5, "Memo2")->clear();
    // Renaming an item changes its caption only; the token it appends stays "|Additional1|".
    Form5->SetAdditionalCaption(1, "Nickname");
    OpenTokenMenu();
    EXPECT_EQ(TokenItem("additional1")->text(), "Nickname");
    Click(TokenItem("additional1"));
    OpenTokenMenu();
    Click(TokenItem("Lisence1"));
    // A token appended to an empty list gets no leading comma, and the next one is joined by a
    // comma.
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo2")->toPlainText(), "|Additional1|,|Lisence|");
}

TEST_F(SiteEditorTest, TokenMenuWorksWithArrowKeysAndEnter) {
    struct Case {
        QList<Qt::Key> keys;
        const char *token;
    };
    // Each key list starts from the menu's opening focus; Return and Enter both pick the focused
    // item, and Left, Right, Up and Down move between items and columns.
    const Case cases[] = {
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "|Full Name|"},
        {{Qt::Key_Right, Qt::Key_Down, Qt::Key_Enter}, "|Title|"},
        {{Qt::Key_Left, Qt::Key_Up, Qt::Key_Return}, "|Lisence|"},
        {{Qt::Key_Up, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return}, "|Additional5|"},
    };
    StartWithOneSite();
    OpenAdd();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        Control<LimitedMemo>(Form5, "Memo2")->clear();
        OpenTokenMenu();
        for (Qt::Key key : c.keys)
            QTest::keyClick(Form5->PopupMenu1->windowHandle(), key);
        EXPECT_FALSE(Form5->PopupMenu1->isVisible());
        EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo2")->toPlainText(), c.token);
        // Closed again in case a pick failed to close it, so the next row can reopen the menu.
        Form5->PopupMenu1->close();
    }
}

TEST_F(SiteEditorTest, TokenMenuHoldsThirtyTwoItemsInFourColumns) {
    StartWithOneSite();
    OpenAdd();
    OpenTokenMenu();
    // All 32 tokens are tool buttons inside the menu widget.
    const QList<QToolButton *> items = Form5->PopupMenu1->findChildren<QToolButton *>();
    ASSERT_EQ(items.size(), 32);
    // Columns start at "URL", the first Additional item and "PAD URL".
    auto x = [this](const char *name) { return TokenItem(name)->geometry().x(); };
    // Equal x means the same column, a smaller x a column to the left, giving four columns in
    // order.
    EXPECT_EQ(x("FirstName1"), x("Job1"));
    EXPECT_LT(x("Job1"), x("URL1"));
    EXPECT_EQ(x("URL1"), x("Optional21"));
    EXPECT_LT(x("Optional21"), x("additional1"));
    EXPECT_EQ(x("additional1"), x("Additional5"));
    EXPECT_LT(x("Additional5"), x("PADURL1"));
    EXPECT_EQ(x("PADURL1"), x("Lisence1"));
    Form5->PopupMenu1->close();
}

TEST_F(SiteEditorTest, CancelKeepsNothing) {
    StartWithOneSite();
    // Taken before the editor opens so any write to the log during the cancelled edit would show.
    const QString logBefore = LogOf("Ann");
    OpenAdd();
    Control<QLineEdit>(Form5, "Edit1")->setText("Other");
    Control<QLineEdit>(Form5, "Edit2")->setText("http://other.example");
    OpenTokenMenu();
    // A token picked before Cancel must not survive either.
    Click(TokenItem("Email1"));
    Click(Control<QPushButton>(Form5, "Button2"));
    EXPECT_EQ(Sites.size(), 1);
    EXPECT_EQ(ListRows(), QStringList{"Example"});
    EXPECT_EQ(LogOf("Ann"), logBefore);
    EXPECT_TRUE(reporter.entries.isEmpty());
}

TEST_F(SiteEditorTest, EditShowsTheStoredLoginUrlThenEmptyBoxesForASiteWithoutLogin) {
    TStringsite withLogin = MakeSite("Login", "http://login.example/add");
    withLogin.login = true;
    withLogin.loginurl = "http://login.example/signin";
    withLogin.userfield = "user";
    withLogin.passfield = "pass";
    withLogin.username = "ann";
    withLogin.password = "pw";
    // Every login field and the period are set so each box's loading can be checked.
    withLogin.period = 30;
    Start({withLogin, MakeSite("Plain", "http://plain.example/add")}, {});

    SelectRow(0);
    // Button8 edits the selected row; the editor title shows edit mode.
    Click(Control<QPushButton>(Form1, "Button8"));
    EXPECT_EQ(Form5->windowTitle(), "Edit Site");
    EXPECT_TRUE(Control<QCheckBox>(Form5, "CheckBox1")->isChecked());
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit7")->text(), "http://login.example/signin");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit5")->text(), "user");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit6")->text(), "pass");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit3")->text(), "ann");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit4")->text(), "pw");
    EXPECT_EQ(Control<QLineEdit>(Form5, "Edit8")->text(), "30");
    EXPECT_EQ(Control<LimitedMemo>(Form5, "Memo1")->toPlainText(), withLogin.field);
    Click(Control<QPushButton>(Form5, "Button2"));

    // The second site has no login, so the boxes must be cleared and disabled rather than keeping
    // the first site's values.
    SelectRow(1);
    Click(Control<QPushButton>(Form1, "Button8"));
    EXPECT_FALSE(Control<QCheckBox>(Form5, "CheckBox1")->isChecked());
    for (QLineEdit *box : {Control<QLineEdit>(Form5, "Edit7"), Control<QLineEdit>(Form5, "Edit5"),
                           Control<QLineEdit>(Form5, "Edit6"), Control<QLineEdit>(Form5, "Edit3"),
                           Control<QLineEdit>(Form5, "Edit4")}) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    }
}

TEST_F(SiteEditorTest, EditKeepsItsOwnDomainAndSubmissionDate) {
    TStringsite stored = MakeSite("Example", Existing);
    // The submission value must survive an edit, since the editor has no box for it.
    stored.submitted = 45000;
    Start({stored, MakeSite("Other", "http://other.example/")}, {});
    SelectRow(0);
    Click(Control<QPushButton>(Form1, "Button8"));
    // The new URL shares the edited site's own domain; the duplicate check skips the site being
    // edited, so this save passes.
    FillAndSave("Renamed", "https://www.example.com/new/path", "|a|", "|b|");
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(Sites[0].name, "Renamed");
    EXPECT_EQ(Sites[0].url, "https://www.example.com/new/path");
    EXPECT_EQ(Sites[0].submitted, 45000);
    EXPECT_EQ(ListRows(), (QStringList{"Renamed", "Other"}));
    // The main window's detail boxes show the edited row's new name and URL right after saving.
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "Renamed");
    EXPECT_EQ(Control<QPlainTextEdit>(Form1, "Memo1")->toPlainText(),
              "https://www.example.com/new/path");

    SelectRow(0);
    Click(Control<QPushButton>(Form1, "Button8"));
    // This URL matches the other stored site's domain, so it is refused and the first site keeps
    // its URL.
    FillAndSave("Renamed", "http://other.example/x");
    EXPECT_EQ(reporter.texts(), QStringList{"URL Already Exists"});
    EXPECT_EQ(Sites[0].url, "https://www.example.com/new/path");
}

TEST_F(SiteEditorTest, SiteMovedToAnotherCategoryLeavesTheListWithTheRightSelection) {
    struct Case {
        int rows;
        int moved;
        int selectedAfter; // -1: the list became empty
    };
    // Each row gives list size, moved row and expected selection: removing the last of 3 selects
    // row 1, a middle or first row keeps its index, and emptying the list selects nothing.
    const Case cases[] = {{3, 2, 1}, {3, 1, 1}, {3, 0, 0}, {1, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 rows, row %2").arg(c.rows).arg(c.moved).toStdString());
        // Sites[0] sits in category 3, which is not shown, so list row i shows Sites[i + 1].
        QList<TStringsite> sites = {MakeSite("Elsewhere", "http://x.example/", 3)};
        for (int i = 0; i < c.rows; ++i)
            sites.append(MakeSite(QStringLiteral("S%1").arg(i),
                                  QStringLiteral("http://s%1.example/").arg(i)));
        // Start is called anew for each row so every case begins from its own sites.
        Start(sites, {});
        SelectRow(c.moved);
        Click(Control<QPushButton>(Form1, "Button8"));
        // Category 5 is not shown, so the saved site leaves the list.
        Control<QComboBox>(Form5, "ComboBox1")->setCurrentIndex(5);
        Click(Control<QPushButton>(Form5, "Button1"));

        EXPECT_EQ(Sites[c.moved + 1].category, 5);
        EXPECT_EQ(Control<QListWidget>(Form1, "ListBox1")->count(), c.rows - 1);
        EXPECT_EQ(Control<QLabel>(Form1, "Label1")->text(),
                  QStringLiteral("%1 Site(s)").arg(c.rows - 1));
        EXPECT_EQ(Form1->SelectedRow(), c.selectedAfter);
        // The expected map: every Sites index of the listed rows except the moved one, still in
        // order.
        QList<qint32> view;
        for (int i = 0; i < c.rows; ++i)
            if (i != c.moved)
                view.append(i + 1);
        EXPECT_EQ(CategoryView, view);
        if (c.selectedAfter >= 0) {
            // Edit1 shows the selected row as a 1-based number.
            EXPECT_EQ(Control<QLineEdit>(Form1, "Edit1")->text(),
                      QString::number(c.selectedAfter + 1));
            EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(),
                      Sites[CategoryView[c.selectedAfter]].name);
        } else {
            // With nothing selected the detail boxes are emptied.
            EXPECT_TRUE(Control<QLineEdit>(Form1, "Edit1")->text().isEmpty());
            EXPECT_TRUE(Control<QLineEdit>(Form1, "Edit2")->text().isEmpty());
            EXPECT_TRUE(Control<QPlainTextEdit>(Form1, "Memo1")->toPlainText().isEmpty());
        }
    }
}

// The new site's line cannot go into Ann's log: the editor stays open with
// the reason, and neither the list nor the tables take the site.
TEST_F(SiteEditorTest, SaveThatALogRefusesKeepsTheEditorOpen) {
    StartWithOneSite();
    // The log is made read-only so writing the new site's line fails.
    ASSERT_TRUE(QFile::setPermissions("log/Ann.txt", QFileDevice::ReadOwner));
    const QString logBefore = LogOf("Ann");
    OpenAdd();
    reporter.clear();
    FillAndSave("New", "http://new.example/");
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    // Save reports one error naming the log failure and stores nothing: the site, list and log all
    // stay unchanged.
    EXPECT_TRUE(reporter.entries[0].text.startsWith("Cannot save log data. Cannot open file"))
        << reporter.entries[0].text.toStdString();
    EXPECT_TRUE(Form5->isVisible());
    // The main window stays locked until the editor is closed by Cancel.
    EXPECT_FALSE(MainWindowEnabled());
    EXPECT_EQ(Sites.size(), 1);
    EXPECT_EQ(ListRows(), QStringList{"Example"});
    EXPECT_EQ(LogOf("Ann"), logBefore);
    Click(Control<QPushButton>(Form5, "Button2"));
    EXPECT_TRUE(MainWindowEnabled());
}

TEST_F(SiteEditorTest, SubmitEveryOutOfRangeIsReportedBeforeAnythingChanges) {
    StartWithOneSite();
    OpenAdd();
    // A value too large to convert is reported with the text as typed, before any table or log
    // changes.
    Control<QLineEdit>(Form5, "Edit8")->setText("99999999999");
    FillAndSave("Big", "http://big.example");
    EXPECT_EQ(reporter.texts(), QStringList{"'99999999999' is not a valid integer value"});
    EXPECT_EQ(Sites.size(), 1);
    EXPECT_TRUE(Form5->isVisible());
}

TEST_F(SiteEditorTest, FormParserButtonShowsTheParserWithTheAddress) {
    StartWithOneSite();
    OpenAdd();
    Control<QLineEdit>(Form5, "Edit2")->setText("http://parse.example/form");
    // Button3 opens the parser window with the current URL while the editor stays open.
    Click(Control<QPushButton>(Form5, "Button3"));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_TRUE(Form5->isVisible());
    // Only checked when the parser has a box named Edit1.
    if (auto *address = Form2->findChild<QLineEdit *>("Edit1")) {
        EXPECT_EQ(address->text(), "http://parse.example/form");
    }
}

TEST_F(SiteEditorTest, AdditionalCaptionsComeFromTheSettingsFile) {
    IniFile ini;
    // Written before the fixture starts so the editor's captions include it.
    ini.WriteString("additional", "additional3", "Hobby");
    StartWithOneSite();
    // An item with no setting keeps the default caption, "Additional" followed by its number.
    EXPECT_EQ(Form5->AdditionalCaption(1), "Additional1");
    EXPECT_EQ(Form5->AdditionalCaption(3), "Hobby");
}

} // namespace
