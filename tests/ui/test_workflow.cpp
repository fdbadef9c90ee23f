// The submission workflow in the real main window and the real engine:
// stepping through a category, Fill, Auto Fill, Auto Login, the Login Info
// dialog and Mark as Done, against pages served on the loopback interface.

#include "editors/Login.h"
#include "global/clock.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/records.h"
#include "main/About.h"
#include "main/forms.h"
#include "main/main.h"
#include "support/httpserver.h"
#include "support/mainfixture.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <memory>

namespace {

// Runs the main window against pages served by a local HTTP server. The constructor starts the
// server. open() writes the sites, one profile and the settings, then opens Form1. Helpers press
// Form1's buttons by object name, wait for browser loads and evaluate script in the page, so each
// test only states which sites and options it needs.
class WorkflowTest : public WindowTest {
protected:
    // A server that fails to listen is reported but does not stop construction; the page loads
    // then fail in the test body.
    WorkflowTest() { EXPECT_TRUE(server.listen()); }

    QString page(const QString &name) const { return server.url("/workflow/" + name); }

    // The value list has three items for four fields, so "other" gets no value. The note value
    // holds a comma, quotes and a backslash, to check that they reach the page unchanged.
    TStringsite siteOn(const QString &name, const QString &pageName) const {
        TStringsite site = Site(name, 0);
        site.url = page(pageName);
        site.field = "|name|,|email|,|note|,|other|";
        site.value = "|First Name|,|Email|,|Thanks, \"team\" \\o/|";
        return site;
    }
    // The site's own page is its login page, so Auto Login and Fill Login Info find the user and
    // pass fields on it.
    TStringsite loginSite(const QString &username, const QString &password) const {
        TStringsite site = siteOn("Login", "login.html");
        site.login = true;
        site.loginurl = page("login.html");
        site.userfield = "user";
        site.passfield = "pass";
        site.username = username;
        site.password = password;
        return site;
    }

    // By default the first profile is selected and Auto Fill and Auto Login are off; each test
    // turns on only what it needs through a designated initializer.
    struct Options {
        bool profile = true;
        bool autoFill = false;
        bool autoLogin = false;
    };
    // Everything is written before OpenMainWindow because the main window reads the data, the log
    // and the settings when it opens. The profile setting is 0 to select Ann and -1 for no
    // profile.
    void open(const QList<TStringsite> &sites, Options options) {
        TStringprofile ann = Profile("Ann");
        ann.email = "ann@example.org";
        ann.country = "United States";
        ann.state = "Oregon";
        WriteData(sites, {ann});
        WriteLog("Ann", sites);
        WriteSetting("log", "profile", options.profile ? 0 : -1);
        IniFile().WriteBool("option", "autofill", options.autoFill);
        IniFile().WriteBool("option", "autologin", options.autoLogin);
        main = OpenMainWindow();
    }

    void click(const char *button) const {
        QTest::mouseClick(Control<QAbstractButton>(Form1, button), Qt::LeftButton);
    }
    // Returns whether the load started by the click completed, so a failed navigation shows as a
    // failed ASSERT.
    bool clickAndLoad(const char *button) const {
        return loadAndWait(browser(), [&] { click(button); });
    }
    // Gives a command that should do nothing the time to do something.
    static void settle() { GiveItTimeToHappen(); }

    Browser &browser() const { return *main->browserPane()->browser(); }
    QVariant inPage(const QString &script) const {
        return evalInPage(main->browserPane()->view(), script);
    }
    // Polls the script's result for up to 20 seconds; the page runs its handlers asynchronously
    // after a fill.
    bool waitForPage(const QString &script, const QVariant &expected) const {
        return WaitFor([&] { return inPage(script) == expected; }, 20000);
    }
    // The current row of ListBox1, or -1 when no row is selected.
    int row() const { return Control<QListWidget>(Form1, "ListBox1")->currentRow(); }
    // Counts requests by path with the query string, so "site.html?a" and "site.html?b" are
    // counted apart.
    qsizetype requestsFor(const QString &pageName) const {
        return server.requests.count("/workflow/" + pageName);
    }

    // The server serves files under the fixtures' web directory, with page() adding the
    // "/workflow/" prefix.
    HttpServer server{QStringLiteral(KELVANE_FIXTURES_DIR "/web")};
    TForm1 *main = nullptr;
};

} // namespace

TEST_F(WorkflowTest, NextAndPreviousStepThroughTheCategoryWithoutWrapping) {
    open({siteOn("A", "site.html?a"), siteOn("B", "site.html?b"), siteOn("C", "site.html?c")}, {});
    // BitBtn2 (Previous) with no row selected selects nothing and loads nothing.
    click("BitBtn2");
    settle();
    EXPECT_EQ(row(), -1) << "Previous with no row selected";

    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    EXPECT_EQ(row(), 0) << "Next with no row selected opens the first";
    EXPECT_EQ(browser().LocationURL(), page("site.html?a"));
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "A");

    click("BitBtn2");
    settle();
    EXPECT_EQ(row(), 0) << "Previous at the first row";
    // Only one request for site A, so Previous at the first row did not reload it.
    EXPECT_EQ(requestsFor("site.html?a"), 1);

    // BitBtn8 and BitBtn7 only move the selection; the browser stays on A and B is never
    // requested.
    click("BitBtn8");
    settle();
    EXPECT_EQ(row(), 1) << "small down button";
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "B");
    EXPECT_EQ(requestsFor("site.html?b"), 0) << "the small buttons load nothing";
    EXPECT_EQ(browser().LocationURL(), page("site.html?a"));
    click("BitBtn7");
    EXPECT_EQ(row(), 0) << "small up button";
    EXPECT_EQ(Control<QLineEdit>(Form1, "Edit2")->text(), "A");

    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(browser().LocationURL(), page("site.html?c"));
    // Next at the last row neither wraps to the first nor reloads C.
    click("BitBtn3");
    settle();
    EXPECT_EQ(row(), 2) << "Next at the last row";
    EXPECT_EQ(requestsFor("site.html?c"), 1);

    ASSERT_TRUE(clickAndLoad("BitBtn2"));
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(browser().LocationURL(), page("site.html?b"));

    ASSERT_TRUE(clickAndLoad("BitBtn1")) << "Go to Site";
    // B was loaded by Next, then again by Previous, and once more by Go to Site: three requests.
    // The double-click below makes four.
    EXPECT_EQ(requestsFor("site.html?b"), 3);
    auto *list = Control<QListWidget>(Form1, "ListBox1");
    const QPoint second = list->visualItemRect(list->item(1)).center();
    ASSERT_TRUE(loadAndWait(browser(), [&] {
        // The single click first selects the row, then the double-click on the same point opens
        // its site.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second);
    })) << "double-click opens the site";
    EXPECT_EQ(requestsFor("site.html?b"), 4);
}

TEST_F(WorkflowTest, FillWritesTheProfilesValuesIntoEveryFormCarryingTheFields) {
    open({siteOn("A", "site.html")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // BitBtn4 is Fill. Four writes are expected: name, email and note in form one, and name in
    // form two, because "other" has no value.
    click("BitBtn4");
    ASSERT_TRUE(waitForPage("inputs", 4));
    EXPECT_EQ(inPage("seen['one.name']").toString(), "Ann");
    EXPECT_EQ(inPage("seen['one.email']").toString(), "ann@example.org");
    EXPECT_EQ(inPage("seen['one.note']").toString(), "Thanks, \"team\" \\o/");
    EXPECT_EQ(inPage("seen['two.name']").toString(), "Ann");
    EXPECT_EQ(inPage("document.forms.two.other.value").toString(), "")
        << "a field without a value is left alone";
    // An empty reporter means no error or question came up during the fill.
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(WorkflowTest, FillLeavesTheValueThePageHasWhereTheSiteChoseNothing) {
    TStringsite site = siteOn("A", "site.html");
    // An empty item means the site chose no value, so the page's own value must stay.
    site.value = "||,|Email|,||";
    open({site}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // Prefilled values that Fill must not overwrite.
    inPage("document.forms.one.name.value = 'http://'; document.forms.one.note.value = '1'");
    click("BitBtn4");
    ASSERT_TRUE(waitForPage("seen['one.email']", "ann@example.org"));
    // Waits a while longer so that a later stray write to name or note would be caught.
    settle();
    EXPECT_EQ(inPage("document.forms.one.name.value").toString(), "http://");
    EXPECT_EQ(inPage("document.forms.one.note.value").toString(), "1");
    EXPECT_EQ(inPage("inputs").toInt(), 1) << "only the e-mail box was written";
}

TEST_F(WorkflowTest, FillChoosesOptionsAndTellsWhatFoundNoMatch) {
    TStringsite site = siteOn("A", "choices.html");
    site.field = "|title|,|country|,|state|,|licence|,|terms|,|email|";
    site.value = "|First Name|,|Country|,|State|,|Shareware|,|yes|,|Email|";
    open({site}, {});
    auto *fillChoices = Control<QCheckBox>(Form1, "CheckBox3");
    // Without a stored option the CheckBox3 box starts ticked.
    EXPECT_TRUE(fillChoices->isChecked()) << "ticked without a stored setting";
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    auto *status = main->browserPane()->findChild<QLabel *>("Label2");
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }, 20000));
    // Five of the six fields were filled; "state" found no option, and the status line names it.
    EXPECT_EQ(status->text(), "Filled 5 fields; no option matched for 'state'");
    EXPECT_EQ(inPage("seen.country").toString(), "US");
    EXPECT_EQ(inPage("seen.licence").toString(), "2:true");
    EXPECT_EQ(inPage("seen.terms").toString(), "on:true");
    EXPECT_EQ(inPage("seen.email").toString(), "ann@example.org") << "a field outside the form";
    EXPECT_EQ(inPage("'state' in seen").toBool(), false);

    // Unticking CheckBox3 leaves only text fields of forms to fill; this test's value list has
    // only one such field, "title".
    QTest::mouseClick(fillChoices, Qt::LeftButton);
    ASSERT_TRUE(clickAndLoad("BitBtn1"));
    click("BitBtn4");
    ASSERT_TRUE(WaitFor([&] { return status->text() == "Filled 1 field"; }, 20000));
    EXPECT_EQ(inPage("Object.keys(seen).join()").toString(), "title")
        << "text fields of forms only";
    main->close();
    // The unticked box is stored as 0 when the window closes. The -9 default separates a stored 0
    // from a missing key.
    EXPECT_EQ(IniFile().ReadInteger("option", "fillchoices", -9), 0);
}

// Fields inside components are filled like any other; a field behind a
// closed root or gone from the page is named, not claimed.
TEST_F(WorkflowTest, FillNamesTheSiteFieldsThePageLacks) {
    TStringsite site = siteOn("A", "site.html");
    site.url = server.url("/shadow/components.html");
    site.field = "|fullname|,|website|,|note|,|secret|,|nickname|";
    site.value = "|First Name|,|Homepage|,|Thanks|,|Email|,|First Name|";
    open({site}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }, 20000));
    // Three of the five fields were found; the two the page lacks are named and not counted.
    EXPECT_EQ(status->text(), "Filled 3 fields; not on this page: website, secret");
    // Each written field fired a change event on its own element inside the component.
    EXPECT_EQ(inPage("heard.filter(e => e.startsWith('change')).join(' ')").toString(),
              "change:signup-card/fullname change:input/nickname change:x-note/note");
    // The note value written inside the component is part of the order form's data when it is
    // sent.
    EXPECT_EQ(inPage("new FormData(document.forms.order).get('note')").toString(), "Thanks");
}

// The state list fills 300 ms after the country's choice, the city list is
// replaced 400 ms after the state's: Fill waits for both, and the status line
// names what still found no option once the wait is over.
TEST_F(WorkflowTest, FillWaitsForListsAnEarlierChoiceFills) {
    TStringsite site = siteOn("A", "site.html");
    site.url = server.url("/lists/dependent.html");
    site.field = "|title|,|country|,|state|,|city|";
    site.value = "|First Name|,|Germany|,|Bavaria|,|Springfield|";
    open({site}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }, 20000));
    // Title, country and state count as filled; city found no option even after its list was
    // replaced.
    EXPECT_EQ(status->text(), "Filled 3 fields; no option matched for 'city'");
    // State holds "BY", and the city list has its two new options, without the site's city.
    EXPECT_EQ(inPage("document.forms.ad.state.value + ' ' + document.forms.ad.city.options.length")
                  .toString(),
              "BY 2")
        << "the city list came, without Springfield";
}

TEST_F(WorkflowTest, FillLoginInfoNamesTheLoginFieldThePageLacks) {
    TStringsite site = loginSite("ann", "pw");
    // The page has no "passwd" box, so only the user boxes of both forms are filled.
    site.passfield = "passwd";
    open({site}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn5");
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }, 20000));
    // The two user boxes are counted, and the missing password field is named.
    EXPECT_EQ(status->text(), "Filled 2 fields; not on this page: passwd");
    EXPECT_EQ(inPage("seen['top.user'] + ' ' + seen['side.user']").toString(), "ann ann");
}

// The engine answers a script still running when its page goes with
// nothing, from inside the page's destructor: the fill must not take that
// for an answer and report into windows being destroyed.
TEST_F(WorkflowTest, ClosingTheWindowWhileAFillIsUnderwayEndsTheFillQuietly) {
    open({siteOn("A", "busy.html")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    // The page requests "busy-started" once its long script runs, so the forms are destroyed while
    // the fill is still waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor("busy-started") > 0; }, 20000));
    DestroyForms();
    // DestroyForms sets Form1 to null.
    EXPECT_EQ(Form1, nullptr);
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(WorkflowTest, FillWithoutAProfileDoesNothing) {
    // With no profile selected, Fill has no values to write.
    open({siteOn("A", "site.html")}, {.profile = false});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    settle();
    EXPECT_EQ(inPage("inputs").toInt(), 0);
}

TEST_F(WorkflowTest, AutoFillFillsEveryCompletedPageAlsoAfterASubmit) {
    open({siteOn("A", "site.html")}, {.autoFill = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    ASSERT_TRUE(waitForPage("seen['one.name']", "Ann"));
    EXPECT_EQ(inPage("seen['two.name']").toString(), "Ann");

    // Submitting loads submitted.html, which Auto Fill must fill too.
    ASSERT_TRUE(loadAndWait(browser(), [&] { inPage("document.forms.one.submit()"); }));
    EXPECT_TRUE(browser().LocationURL().startsWith(page("submitted.html")));
    ASSERT_TRUE(waitForPage("seen['more.name']", "Ann"));
}

TEST_F(WorkflowTest, AutoFillFillsThePageOnceWhateverItsFramesDo) {
    open({siteOn("A", "frames.html")}, {.autoFill = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // The result is not asserted; the EXPECT below checks the count after settling.
    waitForPage("inputs", 1);
    settle();
    // The page's load event and the loads of its three frames together give exactly one write.
    EXPECT_EQ(inPage("inputs").toInt(), 1) << "the page once, not again for each of three frames";
    EXPECT_EQ(evalInPage(main->browserPane()->view(),
                         "[0, 1, 2].map(i => frames[i].document.forms[0].name.value).join('')")
                  .toString(),
              "")
        << "the frames' own forms stay untouched";
}

// A frame that reloads every 400 ms brings no new fields: what the user
// corrected after Auto Fill stays, and nothing is written twice.
TEST_F(WorkflowTest, AFramesLoadKeepsWhatWasCorrectedInThePage) {
    TStringsite site = siteOn("A", "reloading-frame.html");
    site.field = "|name|,|email|";
    site.value = "|First Name|,|Email|";
    open({site}, {.autoFill = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // The page is filled once its email box holds the profile's address.
    ASSERT_TRUE(waitForPage("document.forms.one.email.value", "ann@example.org"));
    EXPECT_EQ(inPage("JSON.stringify(writes)").toString(), R"({"one.name":1,"one.email":1})")
        << "the frame's load during the page's adds nothing";
    // The user's correction, which a later frame load must not overwrite.
    inPage("document.forms.one.name.value = 'Corrected'");
    // The connection has no context object and stays after the test body ends, so the counter is
    // held by a shared_ptr the lambda owns, not by a local variable.
    auto frameLoads = std::make_shared<int>(0);
    QObject::connect(&browser(), &Browser::documentComplete,
                     [frameLoads](bool topLevel) { *frameLoads += !topLevel; });
    // Four frame loads, at one per 400 ms, take at least 1.6 seconds.
    ASSERT_TRUE(WaitFor([&] { return *frameLoads >= 4; }, 20000));
    settle();
    EXPECT_EQ(inPage("document.forms.one.name.value").toString(), "Corrected");
    EXPECT_EQ(inPage("JSON.stringify(writes)").toString(), R"({"one.name":1,"one.email":1})");
}

// A form rendered after the load gets its fields; what was written before is
// not written again, also when the address changes within the page.
TEST_F(WorkflowTest, AutoFillFillsTheFieldsThatComeLateOnceEach) {
    TStringsite site = siteOn("A", "late.html");
    site.field = "|name|,|email|";
    site.value = "|First Name|,|Email|";
    open({site}, {.autoFill = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // The first form is filled on load; the late form's fields are filled when they appear.
    ASSERT_TRUE(waitForPage("seen['one.name']", "Ann"));
    ASSERT_TRUE(waitForPage("seen['late.email']", "ann@example.org"));
    EXPECT_EQ(inPage("seen['late.name']").toString(), "Ann");
    EXPECT_EQ(inPage("JSON.stringify(writes)").toString(),
              R"({"one.name":1,"late.name":1,"late.email":1})");

    auto *address = main->browserPane()->findChild<QLineEdit *>("AddressEdit");
    auto *progress = main->browserPane()->findChild<QProgressBar *>("ProgressBar1");
    // A fragment link and pushState change the address without loading a new document.
    inPage("document.getElementById('section').click()");
    ASSERT_TRUE(WaitFor([&] { return address->text() == page("late.html#section"); }));
    inPage("history.pushState({}, '', 'late.html?step=2')");
    ASSERT_TRUE(WaitFor([&] { return address->text() == page("late.html?step=2"); }));
    EXPECT_EQ(browser().LocationURL(), page("late.html?step=2"));
    settle();
    // No load was started, so the progress bar stays hidden.
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(inPage("JSON.stringify(writes)").toString(),
              R"({"one.name":1,"late.name":1,"late.email":1})")
        << "no second Auto Fill for the same document";
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

// The wizard swaps its first step for the second as soon as a name is
// written: Fill says what did not land; with Auto Fill the second step's
// fields come in by themselves, and a field the user typed into keeps what
// was typed.
TEST_F(WorkflowTest, AWizardGetsItsNewFieldsAndKeepsWhatTheUserTyped) {
    TStringsite site = siteOn("A", "wizard.html");
    site.field = "|first|,|last|,|email|,|city|,|zip|";
    site.value = "|First Name|,|Smith|,|Email|,|Springfield|,|12345|";
    open({site}, {});
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    // Writing the first name made the page swap in step two before "last" could be written.
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Page changed"); }));
    EXPECT_EQ(status->text(),
              "Page changed while filling: 1 of 2 fields written; press Fill again");
    EXPECT_EQ(inPage("seen.first").toString(), "Ann");
    // Only "first" was written, once.
    EXPECT_EQ(inPage("JSON.stringify(writes)").toString(), R"({"first":1})");

    // The box ticked here makes step two fill itself after Go to Site reloads the wizard.
    Control<QCheckBox>(Form1, "CheckBox1")->setChecked(true);
    ASSERT_TRUE(clickAndLoad("BitBtn1"));
    ASSERT_TRUE(waitForPage("seen.city", "Springfield"));
    EXPECT_EQ(inPage("seen.email").toString(), "ann@example.org");
    // Email and city of step two are written, which is counted as two fields.
    EXPECT_TRUE(WaitFor([&] { return status->text() == "Filled 2 fields"; }))
        << status->text().toStdString();

    QWebEngineView *view = main->browserPane()->view();
    inPage("document.forms.step2.city.value = ''; document.forms.step2.city.focus()");
    // Real key events through the view's focus proxy, like a user typing.
    QTest::keyClicks(view->focusProxy(), "Typed");
    ASSERT_TRUE(waitForPage("seen.city", "Typed"));

    // A new zip box appears, and the fill that follows must write only the zip.
    inPage("document.forms.step2.insertAdjacentHTML('beforeend', '<input name=\"zip\">')");
    ASSERT_TRUE(waitForPage("seen.zip", "12345"));
    settle();
    EXPECT_EQ(inPage("document.forms.step2.city.value").toString(), "Typed");
    EXPECT_EQ(inPage("writes.email").toInt(), 1);
    EXPECT_EQ(inPage("writes.zip").toInt(), 1);
    // The last fill wrote only the zip: one field.
    EXPECT_EQ(status->text(), "Filled 1 field");
}

TEST_F(WorkflowTest, AutoLoginFiresOnTheExactLoginAddressOnly) {
    TStringsite site = loginSite("ann", "pw");
    site.url = page("site.html");
    QFile login(QStringLiteral(KELVANE_FIXTURES_DIR "/web/workflow/login.html"));
    ASSERT_TRUE(login.open(QIODevice::ReadOnly));
    // A copy of the login page under a path that differs only in letter case, to check that the
    // address comparison keeps case.
    server.addPage("/workflow/LOGIN.html", login.readAll());
    open({site}, {.autoLogin = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // A query, a fragment or a different case each make the address differ from the login address,
    // so Auto Login must not fire.
    for (const QString &near : {page("login.html?x"), page("login.html#top"), page("LOGIN.html")}) {
        ASSERT_TRUE(loadAndWait(browser(), QUrl(near)));
        settle();
        EXPECT_EQ(inPage("inputs").toInt(), 0) << near.toStdString();
    }
    ASSERT_TRUE(loadAndWait(browser(), QUrl(page("login.html"))));
    // The exact address fills user and pass in both forms: four writes.
    ASSERT_TRUE(waitForPage("inputs", 4));
    EXPECT_EQ(inPage("seen['top.user'] + ' ' + seen['side.pass']").toString(), "ann pw");
    EXPECT_FALSE(Form7->isVisible()) << "both values stored: no dialog";
}

TEST_F(WorkflowTest, LoginDialogAsksForTheMissingPasswordAndKeepsIt) {
    open({loginSite("ann", "")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // BitBtn5 is Fill Login Info. With no stored password it opens the Login Info dialog (Form7).
    click("BitBtn5");
    ASSERT_TRUE(WaitFor([] { return Form7->isVisible(); }, 20000));
    EXPECT_EQ(Form7->windowTitle(), "Login Info");
    EXPECT_EQ(Control<QLineEdit>(Form7, "Edit1")->text(), "ann");
    EXPECT_EQ(Control<QLineEdit>(Form7, "Edit2")->text(), "");
    EXPECT_EQ(Control<QLineEdit>(Form7, "Edit2")->echoMode(), QLineEdit::Password);
    // The main window stays disabled while the dialog is shown.
    EXPECT_FALSE(MainWindowEnabled());

    QTest::keyClicks(Control<QLineEdit>(Form7, "Edit2"), "s3cret");
    // Button1 fills both forms with the typed password and stores it in the site.
    QTest::mouseClick(Control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(waitForPage("inputs", 4));
    EXPECT_EQ(inPage("[seen['top.user'], seen['top.pass'], seen['side.user'], seen['side.pass']]"
                     ".join(' ')")
                  .toString(),
              "ann s3cret ann s3cret");
    ASSERT_TRUE(WaitFor([] { return !Form7->isVisible(); }, 5000));
    EXPECT_TRUE(MainWindowEnabled());
    EXPECT_EQ(Sites[0].username, "ann");
    EXPECT_EQ(Sites[0].password, "s3cret");

    // Go to Site reloads the page; the stored password now lets the fill run without the dialog.
    ASSERT_TRUE(clickAndLoad("BitBtn1"));
    click("BitBtn5");
    ASSERT_TRUE(waitForPage("inputs", 4)) << "the next login needs no dialog";
    EXPECT_EQ(inPage("seen['side.pass']").toString(), "s3cret");
    EXPECT_FALSE(Form7->isVisible());
}

TEST_F(WorkflowTest, LoginDialogCancelChangesNothingAndHoldsTyping) {
    open({loginSite("", "pw")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn5");
    ASSERT_TRUE(WaitFor([] { return Form7->isVisible(); }, 20000));
    // Types 40 characters, but the box takes only as many as the stored username field holds.
    QTest::keyClicks(Control<QLineEdit>(Form7, "Edit1"), QString(40, 'u'));
    EXPECT_EQ(Control<QLineEdit>(Form7, "Edit1")->text(),
              QString(StoredWidth<&TSiteFileRecord::username>, 'u'))
        << "the sites file keeps 30 characters";
    // Button3 cancels: nothing is filled or stored, and the main window is enabled again.
    QTest::mouseClick(Control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    EXPECT_FALSE(Form7->isVisible());
    EXPECT_TRUE(MainWindowEnabled());
    settle();
    EXPECT_EQ(inPage("inputs").toInt(), 0);
    EXPECT_EQ(Sites[0].username, "");
    EXPECT_EQ(Sites[0].password, "pw");
}

TEST_F(WorkflowTest, MarkAsDoneRecordsTodayForTheSelectedProfile) {
    // Runs twice, with and without a selected profile; DestroyForms at the end lets the next pass
    // open a fresh window.
    for (const bool withProfile : {true, false}) {
        SCOPED_TRACE(withProfile ? "with a profile" : "without a profile");
        open({siteOn("A", "site.html"), siteOn("B", "site.html?b")}, {.profile = withProfile});
        const QString log = dir.file("log/Ann.txt");
        // The log is removed first so that its existence afterwards shows whether marking wrote
        // it.
        QFile::remove(log);
        // BitBtn8 moves from no selection to row 0 without loading; BitBtn6 marks that row.
        click("BitBtn8");
        ASSERT_EQ(row(), 0);
        click("BitBtn6");
        // Formatted with the system locale, as the date field shows it.
        const QString today =
            QLocale::system().toString(DateOfDay(WindowTest::Day), "ddd, dd MMMM yyyy");
        EXPECT_EQ(Control<QLineEdit>(Form1, "Edit3")->text(), withProfile ? today : QString());
        EXPECT_EQ(Sites[0].submitted, withProfile ? WindowTest::Day : 0);
        QFile file(log);
        EXPECT_EQ(file.exists(), withProfile);
        if (withProfile) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromLatin1(file.readAll());
            // The log holds a line with the site's domain, "=" and the day's number.
            EXPECT_TRUE(
                text.contains(GetDomain(Sites[0].url) + "=" + QString::number(WindowTest::Day)))
                << text.toStdString();
        }
        DestroyForms();
    }
}

TEST_F(WorkflowTest, ACommandOnAPageThatIsNotHtmlShowsTheErrorAndGoesOn) {
    TStringsite text = siteOn("Text", "x");
    text.url = server.url("/plain.txt");
    open({text, siteOn("B", "site.html")}, {.autoFill = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // Auto Fill runs on the plain text page when its load completes and reports an error naming
    // the content type.
    ASSERT_TRUE(WaitFor([&] { return !reporter.entries.isEmpty(); }, 20000))
        << "Auto Fill on completion";
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[0].text.contains("text/plain"));
    // The status line still shows "Done": the error ends only that command.
    EXPECT_EQ(Control<QLabel>(Form1, "Label2")->text(), "Done");

    reporter.clear();
    click("BitBtn4");
    ASSERT_TRUE(WaitFor([&] { return !reporter.entries.isEmpty(); }, 20000)) << "Fill button";
    EXPECT_TRUE(reporter.entries[0].text.contains("text/plain"));

    // Next still works after the error and fills site B.
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    ASSERT_TRUE(waitForPage("seen['one.name']", "Ann"));
}

// Profile data stays with its site's domain: a page of the site that sends
// itself to another domain, by itself or when its list is chosen, gets nothing
// there from Auto Fill.
TEST_F(WorkflowTest, AutoFillWritesNothingIntoAPageOfAnotherDomain) {
    // A second server on another port; with the same host, the port alone makes it another
    // address.
    HttpServer elsewhere{QStringLiteral(KELVANE_FIXTURES_DIR "/web")};
    ASSERT_TRUE(elsewhere.listen());
    const QString away = elsewhere.url("/workflow/site.html");
    QList<TStringsite> sites;
    // Three sites, one for each way moves.html sends the browser to the other server.
    for (const char *how : {"location", "open", "change"}) {
        TStringsite site = siteOn(how, QStringLiteral("moves.html?how=%1&to=%2").arg(how, away));
        site.field = "|country|,|name|,|email|";
        site.value = "|Country|,|First Name|,|Email|";
        sites.append(site);
    }
    open(sites, {.autoFill = true});
    auto *status = Control<QLabel>(Form1, "Label2");
    const QString refusal = QStringLiteral("Not filled: this page is on 127.0.0.1:%1, not on the "
                                           "site's address 127.0.0.1:%2")
                                .arg(elsewhere.port())
                                .arg(server.port());
    for (const TStringsite &site : sites) {
        SCOPED_TRACE(site.name.toStdString());
        status->clear();
        ASSERT_TRUE(clickAndLoad("BitBtn3"));
        // Waits until the browser is on the other server's page and has stopped loading.
        ASSERT_TRUE(WaitFor(
            [&] { return browser().LocationURL() == away && !browser().isLoading(); }, 20000));
        // Auto Fill refuses and names both addresses in the status line.
        ASSERT_TRUE(WaitFor([&] { return status->text() == refusal; }, 20000))
            << status->text().toStdString();
        settle();
        EXPECT_EQ(inPage("inputs").toInt(), 0);
    }
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

// Fill on a page of another domain asks first, and the answer holds for that
// page load only.
TEST_F(WorkflowTest, FillAsksOncePerLoadBeforeWritingIntoAPageOfAnotherDomain) {
    HttpServer elsewhere{QStringLiteral(KELVANE_FIXTURES_DIR "/web")};
    ASSERT_TRUE(elsewhere.listen());
    const QUrl away(elsewhere.url("/workflow/site.html"));
    open({siteOn("A", "site.html")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // Fill is pressed on the other server's page, not on the site's address.
    ASSERT_TRUE(loadAndWait(browser(), away));
    const QString question = QStringLiteral("This page is on 127.0.0.1:%1, not on the site's "
                                            "address 127.0.0.1:%2. Fill it with the profile's "
                                            "data?")
                                 .arg(elsewhere.port())
                                 .arg(server.port());
    click("BitBtn4");
    ASSERT_TRUE(WaitFor([&] { return !reporter.entries.isEmpty(); }, 20000));
    // With no queued answer the reporter answers the question with No.
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Confirmation);
    EXPECT_EQ(reporter.texts(), QStringList{question});
    // A second Fill on the same load must not ask again.
    click("BitBtn4");
    settle();
    EXPECT_EQ(reporter.entries.size(), 1) << "the No holds for this load";
    EXPECT_EQ(inPage("inputs").toInt(), 0);
    EXPECT_EQ(Control<QLabel>(Form1, "Label2")->text(),
              QStringLiteral("Not filled: this page is on 127.0.0.1:%1, not on the site's "
                             "address 127.0.0.1:%2")
                  .arg(elsewhere.port())
                  .arg(server.port()));

    ASSERT_TRUE(loadAndWait(browser(), away));
    // A new load with a queued Yes: the fill writes four fields.
    reporter.confirmAnswers.push_back(true);
    click("BitBtn4");
    ASSERT_TRUE(waitForPage("inputs", 4));
    EXPECT_EQ(reporter.entries.size(), 2) << "asked again for a new load";
    // Another Fill on the same load writes four more (eight in all) without asking.
    click("BitBtn4");
    ASSERT_TRUE(waitForPage("inputs", 8));
    EXPECT_EQ(reporter.entries.size(), 2) << "the Yes holds for this load";
}

// A list whose change handler rebuilds the form: each field gets one more
// write at most after its rebuild, so Auto Fill stops, and the status counts
// the values the page holds afterwards.
TEST_F(WorkflowTest, AFormRebuiltOnEveryChangeIsFilledOnceMoreAtMost) {
    TStringsite site = siteOn("A", "rebuild.html");
    site.field = "|country|,|name|,|email|";
    site.value = "|Country|,|First Name|,|Email|";
    open({site}, {.autoFill = true});
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    // The first fill has reached the rebuilt form.
    ASSERT_TRUE(waitForPage("document.forms.order.name.value", "Ann"));
    // The last fill's status counts what the page holds.
    ASSERT_TRUE(WaitFor([&] {
        return status->text() ==
               QStringLiteral("Filled %1 fields").arg(inPage("holding()").toInt());
    }));
    // The count is taken once the status line is settled; after settle it must be unchanged.
    const int rebuilds = inPage("rebuilds").toInt();
    settle();
    EXPECT_EQ(inPage("rebuilds").toInt(), rebuilds) << "no more fills";
    EXPECT_LE(rebuilds, 2);
    EXPECT_EQ(status->text(), QStringLiteral("Filled %1 fields").arg(inPage("holding()").toInt()));
}

// Of options that look alike the best fitting one is taken, two that fit only
// by a word at the start make none (the status says so), and a list the page
// hides is filled only when a shown control stands for it.
TEST_F(WorkflowTest, FillTakesTheBestOptionAndLeavesHiddenListsAlone) {
    TStringsite site = siteOn("A", "hard-choices.html");
    site.field = "|title|,|city|,|newsletter|,|state|";
    site.value = "|Dr|,|New|,|State|,|State|";
    open({site}, {});
    auto *status = Control<QLabel>(Form1, "Label2");
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn4");
    ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }, 20000));
    // "title" and "state" count as filled; "city" had several options that fit and none was
    // chosen.
    EXPECT_EQ(status->text(), "Filled 2 fields; several options fit 'city', none was chosen");
    // The page saw only title and state, so the hidden list was left alone.
    EXPECT_EQ(inPage("JSON.stringify(seen)").toString(), R"({"title":"dr","state":"OR"})");
}

// Login data stays with its site: the tests below run the attacks a page or a
// changing list could make, against a page that sends every value written
// into it to its server.
class LoginBindingTest : public WorkflowTest {
protected:
    // Each site's page and login address is the same page with the site's name as query, so each
    // site has an address of its own.
    TStringsite leakySite(const QString &name, const QString &username,
                          const QString &password) const {
        TStringsite site = loginSite(username, password);
        site.name = name;
        site.url = page("leaky-login.html?" + name);
        site.loginurl = site.url;
        return site;
    }
    bool serverSaw(const QString &text) const { return server.sawText(text); }
    // Waits for two more loads of the "ads" frame, each running the
    // automation, and for the page reads those runs made to be answered.
    bool advertReloaded() const {
        // The lambda takes the local counter by reference, so the connection is removed before the
        // function returns.
        int loads = 0;
        const QMetaObject::Connection counting = QObject::connect(
            &browser(), &Browser::documentComplete,
            [&](bool topLevel, const QString &name, bool) { loads += !topLevel && name == "ads"; });
        const bool seen = QTest::qWaitFor([&] { return loads >= 2; }, 20000);
        QObject::disconnect(counting);
        return seen && inPage("true").toBool();
    }
};

TEST_F(LoginBindingTest, FillsUseTheSiteWhosePageWasOpened) {
    QFile leaky(QStringLiteral(KELVANE_FIXTURES_DIR "/web/workflow/leaky-login.html"));
    ASSERT_TRUE(leaky.open(QIODevice::ReadOnly));
    // The page answers after 3 seconds, which leaves time to change the site list while A's page
    // loads.
    server.addSlowPage("/workflow/leaky-login.html", leaky.readAll(), 3000);
    TStringsite b = leakySite("B", "bob", "b-secret");
    // B's login address is A's page, so an address check alone would not keep B's login data out
    // of it.
    b.loginurl = page("leaky-login.html?A"); // one login page shared by both sites
    open({siteOn("X", "site.html"), leakySite("A", "ann", "a-pass"), b}, {.autoLogin = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));

    // A's page stalls; meanwhile an earlier site is deleted and B selected.
    ASSERT_TRUE(loadAndWait(browser(), [&] {
        // Next opens A. BitBtn7 selects X, the queued Yes confirms Button9's delete of X, and the
        // last row (B) is selected. Rows shift when X is deleted, so a fill that looked the site
        // up by row would now find B.
        click("BitBtn3");
        click("BitBtn7");
        reporter.confirmAnswers.push_back(true);
        click("Button9");
        auto *list = Control<QListWidget>(Form1, "ListBox1");
        list->setCurrentRow(list->count() - 1);
        // CategoryView maps the list row to the index in Sites.
        ASSERT_EQ(Sites[CategoryView[row()]].name, "B");
    }));
    ASSERT_TRUE(waitForPage("seen.pass", "a-pass")) << "Auto Login for A, on A's login page";
    EXPECT_EQ(inPage("seen.user").toString(), "ann");

    // With B selected, Fill Login Info still writes A's data, because A's page was opened.
    click("BitBtn5");
    settle();
    EXPECT_EQ(inPage("seen.pass").toString(), "a-pass") << "Fill Login Info, B selected";
    EXPECT_TRUE(serverSaw("a-pass"));
    EXPECT_FALSE(serverSaw("b-secret"));
}

TEST_F(LoginBindingTest, LoginDataGoesOnlyIntoTheSitesOwnLoginAddress) {
    TStringsite a = leakySite("A", "ann", "a-pass");
    // The site's own address differs from its login address, so the page opened here is not its
    // login page.
    a.url = page("leaky-login.html?elsewhere");
    open({a}, {.autoLogin = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn5");
    // Waits long enough for a write to the page or a request to the server to show up.
    settle();
    EXPECT_EQ(inPage("inputs").toInt(), 0);
    EXPECT_EQ(Control<QLabel>(Form1, "Label2")->text(),
              "Login data not filled: this page is not the login page of A");
    EXPECT_FALSE(serverSaw("a-pass"));

    ASSERT_TRUE(loadAndWait(browser(), QUrl(a.loginurl)));
    ASSERT_TRUE(waitForPage("seen.pass", "a-pass")) << "Auto Login on the right address";
}

// A password box of a form that sends to another origin stays empty, and so
// does a text box named like the password box.
TEST_F(LoginBindingTest, ThePasswordGoesOnlyIntoPasswordBoxesOfFormsSendingHome) {
    TStringsite a = loginSite("ann", "a-pass");
    // The decoy page has a form that sends home and a form that sends to another origin.
    a.url = a.loginurl = page("decoy-login.html");
    open({a}, {.autoLogin = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    ASSERT_TRUE(waitForPage("seen['home.password.pass']", "a-pass"));
    settle();
    // The username reaches both forms; the password reaches only the password-type box of the form
    // that sends home.
    EXPECT_EQ(inPage("JSON.stringify(seen)").toString(),
              R"({"away.text.user":"ann","home.text.user":"ann","home.password.pass":"a-pass"})");
    EXPECT_EQ(Control<QLabel>(Form1, "Label2")->text(),
              "Password not filled: its form sends to another site");
}

TEST_F(LoginBindingTest, LoginDialogFillsNothingOnceThePageHasMoved) {
    HttpServer elsewhere{QStringLiteral(KELVANE_FIXTURES_DIR "/web")};
    ASSERT_TRUE(elsewhere.listen());
    open({leakySite("A", "ann", "")}, {});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    click("BitBtn5");
    ASSERT_TRUE(WaitFor([] { return Form7->isVisible(); }, 20000));

    const QString away = elsewhere.url("/workflow/leaky-login.html");
    // The page moves to the other server while the dialog is still open.
    ASSERT_TRUE(loadAndWait(browser(), [&] { inPage("location.href = '" + away + "'"); }));
    QTest::keyClicks(Control<QLineEdit>(Form7, "Edit2"), "typed-secret");
    // The OK comes after the move, so it must fill nothing and store nothing.
    QTest::mouseClick(Control<QPushButton>(Form7, "Button1"), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([] { return !Form7->isVisible(); }, 5000));
    settle();
    EXPECT_EQ(reporter.texts(),
              QStringList{"The page has moved to another address; nothing was filled."});
    EXPECT_EQ(inPage("inputs").toInt(), 0);
    EXPECT_FALSE(elsewhere.sawText("typed-secret"));
    EXPECT_FALSE(serverSaw("typed-secret"));
    EXPECT_EQ(Sites[0].password, "") << "nothing kept";
    EXPECT_TRUE(MainWindowEnabled());
}

// The engine does not end a load while one of its frames is loading; Auto
// Login runs on the page's own load event all the same, once per load, though
// each completed reload of the advert frame runs the automation again.
TEST_F(LoginBindingTest, AutoLoginAsksOncePerLoadWhileAFrameKeepsReloading) {
    // The tracker frame gets no answer during the test, so the engine never completes the page's
    // load.
    constexpr int NoAnswerDuringTheTestMs = 120000;
    server.addSlowPage("/workflow/tracker", "<p>tracking</p>", NoAnswerDuringTheTestMs);
    TStringsite a = leakySite("A", "ann", "");
    a.url = a.loginurl = page("leaky-login.html?reload");
    open({a}, {.autoLogin = true});
    ASSERT_TRUE(clickAndLoad("BitBtn3"));
    ASSERT_TRUE(QTest::qWaitFor([] { return Form7->isVisible(); }, 20000));
    // Half-typed text that the reloads of the advert frame must not clear.
    QTest::keyClicks(Control<QLineEdit>(Form7, "Edit2"), "half-typed");
    ASSERT_TRUE(advertReloaded());
    EXPECT_EQ(Control<QLineEdit>(Form7, "Edit2")->text(), "half-typed") << "typing kept";

    // Cancel. The next reloads run the automation again but must not show the dialog for this
    // load.
    QTest::mouseClick(Control<QPushButton>(Form7, "Button3"), Qt::LeftButton);
    ASSERT_TRUE(advertReloaded());
    EXPECT_FALSE(Form7->isVisible()) << "not asked again for the same page";

    // Go to Site starts a new load, for which the dialog is shown again.
    ASSERT_TRUE(clickAndLoad("BitBtn1")) << "Go to Site on the page that is still loading";
    EXPECT_TRUE(QTest::qWaitFor([] { return Form7->isVisible(); }, 20000))
        << "asked again for a new load";
}

// A day at the keyboard: the workflow's keys, the focus after a fill and the
// offer to mark a sent form as done, on a page that claims every Ctrl key.
class KeyboardTest : public WorkflowTest {
protected:
    // A page that is its own login page, with username and password stored, so Fill Login Info
    // needs no dialog.
    TStringsite keysSite(const QString &name) const {
        TStringsite site = siteOn(name, "keys.html?" + name);
        site.field = "|name|,|email|";
        site.value = "|First Name|,|Email|";
        site.login = true;
        site.loginurl = site.url;
        site.userfield = "user";
        site.passfield = "pass";
        site.username = "ann";
        site.password = "pw";
        return site;
    }
    // The window must be active for key events sent to the focus widget to reach the window's
    // shortcuts.
    void openActive(const QList<TStringsite> &sites, Options options) {
        open(sites, options);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }

    QWidget *list() const { return Control<QListWidget>(Form1, "ListBox1"); }
    // The web view's focus proxy is the widget that gets the keyboard while the page has the
    // focus.
    QWidget *pageWidget() const { return main->browserPane()->view()->focusProxy(); }
    QLabel *offer() const { return Control<QLabel>(Form1, "OfferLabel"); }
    static QWidget *focused() { return QApplication::focusWidget(); }

    void focusList() const {
        list()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return focused() == list(); }));
    }
    // The caret in the page's note box, as after a click into it.
    void focusPage() const {
        inPage("document.forms.entry.note.focus()");
        main->browserPane()->view()->setFocus();
        ASSERT_TRUE(WaitFor([&] { return focused() == pageWidget(); }));
        ASSERT_EQ(activeField(), "note");
    }
    // A key pressed wherever the keyboard focus is.
    static void press(QKeyCombination key) {
        QTest::keyClick(focused(), key.key(), key.keyboardModifiers());
    }
    QString activeField() const { return inPage("document.activeElement.name").toString(); }
    // Keys the page's own handlers saw, as the page records them in sessionStorage; empty if it
    // saw none.
    std::string pageKeys() const {
        return inPage("sessionStorage.keys || ''").toString().toStdString();
    }
};

TEST_F(KeyboardTest, EachKeyRunsItsCommandFromTheSiteListAndFromInsideThePage) {
    // Each pass has its own site names, so the request counts of the first pass do not add to
    // those of the second.
    for (const bool fromPage : {false, true}) {
        SCOPED_TRACE(fromPage ? "from the page" : "from the site list");
        const QString a = fromPage ? "page-A" : "list-A";
        const QString b = fromPage ? "page-B" : "list-B";
        openActive({keysSite(a), keysSite(b)}, {});
        const auto place = [&] { fromPage ? focusPage() : focusList(); };
        // The first Ctrl+G is sent from the list in both passes so that a page is loaded before
        // place() can focus it.
        SelectRow(0);
        focusList();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); }));
        EXPECT_EQ(requestsFor("keys.html?" + a), 1);

        place();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); })) << "Go to Site";
        EXPECT_EQ(requestsFor("keys.html?" + a), 2);
        place();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_PageDown); }));
        EXPECT_EQ(row(), 1) << "Next Site";
        EXPECT_EQ(browser().LocationURL(), page("keys.html?" + b));
        place();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_PageUp); }));
        EXPECT_EQ(row(), 0) << "Previous Site";
        EXPECT_EQ(browser().LocationURL(), page("keys.html?" + a));

        place();
        // Ctrl+Return fills, Ctrl+Shift+L fills the login data and Ctrl+D marks the site as done.
        press(Qt::CTRL | Qt::Key_Return);
        EXPECT_TRUE(waitForPage("seen.name", "Ann")) << "Fill";
        place();
        press(Qt::CTRL | Qt::SHIFT | Qt::Key_L);
        EXPECT_TRUE(waitForPage("seen.pass", "pw")) << "Fill Login Info";
        place();
        press(Qt::CTRL | Qt::Key_D);
        EXPECT_TRUE(WaitFor([] { return Sites[0].submitted == WindowTest::Day; }))
            << "Mark as Done";

        EXPECT_EQ(pageKeys(), "") << "the page's own handlers never saw the window's keys";
        place();
        // Ctrl+B is not a window key; only from inside the page does it reach the page's handler.
        press(Qt::CTRL | Qt::Key_B);
        // The key reaches the page's handler after this returns.
        if (fromPage) {
            EXPECT_TRUE(WaitFor([&] { return pageKeys() == "Ctrl+b "; }));
        } else {
            settle();
        }
        EXPECT_EQ(pageKeys(), fromPage ? "Ctrl+b " : "") << "other keys are the page's";
        EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
        DestroyForms();
    }
}

// The code of a picture test is what the user types after a fill: the
// keyboard goes there, past fields hidden, disabled or read-only; with
// nothing left to type it stays where it was.
TEST_F(KeyboardTest, AfterAFillTheKeyboardIsInTheFirstEmptyField) {
    struct Case {
        const char *what;
        const char *fields;
        bool autoFill;
        const char *focusedField; // nullptr: the focus stays on the list
    };
    // In the last case all six fields of the page get a value, so no empty field is left to take
    // the focus. In the other cases only the first two values are used.
    const Case cases[] = {
        {"Fill", "|name|,|email|", false, "code"},
        {"Auto Fill", "|name|,|email|", true, "code"},
        {"nothing left empty", "|name|,|email|,|code|,|user|,|pass|,|note|", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TStringsite site = keysSite("A");
        site.field = c.fields;
        site.value = "|First Name|,|Email|,|Smith|,|Smith|,|Smith|,|Smith|";
        openActive({site}, {.autoFill = c.autoFill});
        SelectRow(0);
        focusList();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); }));
        // With Auto Fill the load itself fills the page; otherwise Ctrl+Return does.
        if (!c.autoFill)
            press(Qt::CTRL | Qt::Key_Return);
        auto *status = Control<QLabel>(Form1, "Label2");
        ASSERT_TRUE(WaitFor([&] { return status->text().startsWith("Filled"); }));
        if (c.focusedField) {
            EXPECT_TRUE(WaitFor([&] { return focused() == pageWidget(); }));
            EXPECT_EQ(activeField(), c.focusedField);
            // The typing reaches the page's code box, proving the keyboard really went there.
            QTest::keyClicks(focused(), "x7q");
            EXPECT_TRUE(waitForPage("seen.code", "x7q")) << "typed into the code box";
        } else {
            EXPECT_EQ(inPage("document.activeElement.tagName").toString(), "BODY");
            EXPECT_EQ(focused(), list());
        }
        DestroyForms();
    }
}

TEST_F(KeyboardTest, TheFocusStaysWhileTheUserTypesOrAnotherWindowIsActive) {
    // While the user types in the page, or while the About box is the active window, a fill must
    // not move the focus.
    for (const bool typing : {true, false}) {
        SCOPED_TRACE(typing ? "typing into the page" : "the About box active");
        openActive({keysSite("A")}, {});
        SelectRow(0);
        focusList();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); }));
        if (typing) {
            focusPage();
            QTest::keyClicks(focused(), "Hello");
            press(Qt::CTRL | Qt::Key_Return);
        } else {
            // Button2 opens the About box (Form3), and Fill is pressed with the mouse while that
            // window is active.
            Click(Control<QPushButton>(Form1, "Button2"));
            Form3->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Form3));
            click("BitBtn4");
        }
        auto *status = Control<QLabel>(Form1, "Label2");
        ASSERT_TRUE(WaitFor([&] { return status->text() == "Filled 2 fields"; }));
        // When typing, the caret stays in the note box. Otherwise no page field was focused, so
        // the active element has no name.
        EXPECT_EQ(activeField(), typing ? "note" : "");
        if (typing) {
            QTest::keyClicks(focused(), " there");
            EXPECT_TRUE(waitForPage("seen.note", "Hello there")) << "the typing goes on";
        } else {
            EXPECT_EQ(QApplication::activeWindow(), Form3);
            EXPECT_NE(focused(), pageWidget());
        }
        DestroyForms();
    }
}

// Only the sending of a page Kelvane filled is offered, and only when the
// answer came; nothing is marked until the user says so.
TEST_F(KeyboardTest, MarkAsDoneIsOfferedWhenAFilledFormWasSent) {
    struct Case {
        const char *what;
        bool fill;
        const char *leave; // script that leaves the page
        bool offered;
    };
    // Each case leaves the page in its own way; only a sent form that was filled and got an answer
    // brings the offer.
    const Case cases[] = {
        {"a filled form sent", true, "document.forms.entry.requestSubmit()", true},
        {"a plain link after a fill", true, "document.getElementById('plain').click()", false},
        {"a form sent without a fill", false, "document.forms.entry.requestSubmit()", false},
        {"a filled form nobody answered", true,
         "document.forms.entry.action = 'http://127.0.0.1:1/';"
         "document.forms.entry.requestSubmit()",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openActive({keysSite("A"), keysSite("B")}, {});
        SelectRow(0);
        focusList();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); }));
        if (c.fill) {
            press(Qt::CTRL | Qt::Key_Return);
            ASSERT_TRUE(waitForPage("seen.name", "Ann"));
        }
        // The script starts the navigation, and loadAndWait returns once the new load completes.
        ASSERT_TRUE(loadAndWait(browser(), [&] { inPage(c.leave); }));
        EXPECT_EQ(offer()->isVisible(), c.offered);
        if (c.offered) {
            EXPECT_EQ(offer()->text(), "Form sent for A. Mark as Done (Ctrl+D)");
        }
        // The offer only asks; no case marks the site by itself.
        EXPECT_EQ(Sites[0].submitted, 0) << "nothing marked by itself";
        DestroyForms();
    }
}

TEST_F(KeyboardTest, TheOfferGoesWithMarkingOrWithTheNextSite) {
    for (const bool mark : {true, false}) {
        SCOPED_TRACE(mark ? "marked" : "moved on");
        openActive({keysSite("A"), keysSite("B")}, {.autoFill = true});
        SelectRow(0);
        focusList();
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_G); }));
        ASSERT_TRUE(WaitFor([&] { return activeField() == "code"; }));
        QTest::keyClicks(focused(), "x7q");
        // Return in the code box submits the form from inside the page.
        ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::Key_Return); })) << "sent from the page";
        ASSERT_TRUE(offer()->isVisible());
        if (mark) {
            press(Qt::CTRL | Qt::Key_D);
            ASSERT_TRUE(WaitFor([] { return Sites[0].submitted == WindowTest::Day; }));
        } else {
            // Moving on to B with Ctrl+PageDown hides the offer without marking A.
            ASSERT_TRUE(loadAndWait(browser(), [] { press(Qt::CTRL | Qt::Key_PageDown); }));
            EXPECT_EQ(Sites[0].submitted, 0) << "the sent site's row stays as it is";
        }
        EXPECT_FALSE(offer()->isVisible());
        DestroyForms();
    }
}
