// Pages of today's web in the real engine: addresses that change within the
// document, fields that come after the load, addresses that cannot load.

#include "page/formfiller.h"
#include "support/httpserver.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Each test starts from a fresh load of grow.html in the same pane, so spies, the address and the
// form list begin from that one page; the pane and server live for the whole suite.
class LateFieldsTest : public ::testing::Test {
protected:
    // The pane is given a real size before anything loads; the server serves the web fixtures
    // folder and must be listening before any test asks it for an address.
    static void SetUpTestSuite() {
        pane = new BrowserPane;
        pane->resize(800, 600);
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        ASSERT_TRUE(server->listen());
    }
    static void TearDownTestSuite() {
        delete pane;
        delete server;
    }

    // Reloaded before every test, so a test that pushed history entries or added forms leaves
    // nothing for the next; AddressesThatCannotLoadSaySoAtOnce compares LocationURL against this
    // very address.
    void SetUp() override {
        ASSERT_TRUE(loadAndWait(browser(), QUrl(server->url("/late/grow.html"))));
    }

    // Valid only between SetUpTestSuite and TearDownTestSuite, while the pane exists.
    static Browser &browser() { return *pane->browser(); }
    static QVariant inPage(const QString &script) { return evalInPage(pane->view(), script); }
    // Reads the pane's child label named "Label2"; the pane must have such a label, as findChild
    // gives null otherwise and the text call would go through it.
    static QString status() { return pane->findChild<QLabel *>("Label2")->text(); }

    // Takes a fresh snapshot each call and lists the forms' names in document order; a snapshot
    // with no HTML document gives an empty list instead of failing.
    static QStringList formNames() {
        DocumentSnapshot snapshot = browser().documentNow();
        QStringList names;
        if (HtmlDocument *document = snapshot.html())
            for (const HtmlForm &form : document->forms)
                names.append(FormName(form));
        return names;
    }

    static BrowserPane *pane;
    static HttpServer *server;
};

BrowserPane *LateFieldsTest::pane = nullptr;
HttpServer *LateFieldsTest::server = nullptr;

} // namespace

TEST_F(LateFieldsTest, AddressChangesWithinTheDocumentAreNoNavigations) {
    QSignalSpy started(&browser(), &Browser::beforeNavigate);
    QSignalSpy navigated(&browser(), &Browser::navigateComplete);
    QSignalSpy completed(&browser(), &Browser::documentComplete);
    QSignalSpy changed(&browser(), &Browser::addressChanged);
    const QString page = server->url("/late/grow.html");
    // Traced: the click adds the #details entry, pushState adds ?step=2, replaceState swaps that
    // entry for ?step=3#top without adding one, so history.back() lands on #details again.
    const struct {
        const char *script;
        QString address;
    } changes[] = {
        {"document.getElementById('tab').click()", page + "#details"},
        {"history.pushState({}, '', '?step=2')", server->url("/late/grow.html?step=2")},
        {"history.replaceState({}, '', 'grow.html?step=3#top')",
         server->url("/late/grow.html?step=3#top")},
        {"history.back()", page + "#details"},
    };
    for (const auto &change : changes) {
        SCOPED_TRACE(change.script);
        // Counting the signals before the script makes the wait see only this change's signal,
        // even when earlier ones are already in.
        const qsizetype before = changed.size();
        inPage(change.script);
        ASSERT_TRUE(WaitFor([&] { return changed.size() > before; }));
        // The same address must show in four places: the signal's argument, LocationURL, the
        // pane's address edit and its lasturl.
        EXPECT_EQ(changed.last().at(0).toString(), change.address);
        EXPECT_EQ(browser().LocationURL(), change.address);
        EXPECT_EQ(pane->findChild<QLineEdit *>("AddressEdit")->text(), change.address);
        EXPECT_EQ(pane->lasturl(), change.address);
    }
    // After all four changes, time for a late signal; none of the three navigation signals may
    // come, the progress bar stays hidden and the status stays "Done".
    GiveItTimeToHappen();
    EXPECT_EQ(started.size(), 0);
    EXPECT_EQ(navigated.size(), 0);
    EXPECT_EQ(completed.size(), 0);
    EXPECT_FALSE(pane->findChild<QProgressBar *>("ProgressBar1")->isVisibleTo(pane));
    EXPECT_EQ(status(), "Done");
}

// Reports come once the fields stop coming, from the page and its frames;
// a page that does not change reports nothing.
TEST_F(LateFieldsTest, TheWatcherReportsFieldsThatComeLate) {
    // Made after SetUp's load, so the load's own fields are not counted; the first wait checks
    // that an unchanged page stays silent.
    QSignalSpy reports(&browser(), &Browser::fieldsAdded);
    GiveItTimeToHappen();
    EXPECT_EQ(reports.size(), 0) << "nothing changed";

    // Three forms come 0, 100 and 200 ms apart; the single report expected below shows they are
    // gathered into one.
    inPage("for (let i = 0; i < 3; ++i) setTimeout(() => document.getElementById('app')"
           ".insertAdjacentHTML('beforeend', `<form name=\"late${i}\"><input name=\"f${i}\">"
           "</form>`), i * 100)");
    ASSERT_TRUE(WaitFor([&] { return reports.size() > 0; }));
    EXPECT_EQ(formNames(), (QStringList{"one", "late0", "late1", "late2"}));
    GiveItTimeToHappen();
    EXPECT_EQ(reports.size(), 1) << "one report for fields that came together";

    // A paragraph with no field must bring no second report.
    inPage("document.getElementById('app').insertAdjacentHTML('beforeend', '<p>no field</p>')");
    GiveItTimeToHappen();
    EXPECT_EQ(reports.size(), 1) << "content without fields";

    // A textarea added inside the "chat" frame's own document is reported too, as a second report.
    inPage("frames.chat.document.body.insertAdjacentHTML('beforeend', '<textarea></textarea>')");
    EXPECT_TRUE(WaitFor([&] { return reports.size() == 2; })) << "a frame's own fields";
}

TEST_F(LateFieldsTest, APageCannotFakeAWatcherReport) {
    QSignalSpy reports(&browser(), &Browser::fieldsAdded);
    // fakeReports is the page's own script trying to raise a report; after the checks below, the
    // report count must still be zero.
    inPage("fakeReports()");
    // OurGlobalsInPage read in the page's main world gives an empty string, while in
    // ApplicationWorld it gives "__kelvane": the page cannot see those names.
    EXPECT_EQ(inPage(OurGlobalsInPage).toString(), "")
        << "the watcher's state lives in the isolated world";
    EXPECT_EQ(
        evalInPage(pane->view(), OurGlobalsInPage, QWebEngineScript::ApplicationWorld).toString(),
        "__kelvane");
    GiveItTimeToHappen();
    EXPECT_EQ(reports.size(), 0);
}

// The fill of new fields leaves alone what a fill wrote before; a field the
// page took out of the document is not counted as written.
TEST_F(LateFieldsTest, NewFieldsOnlySkipsWrittenFieldsAndRemovedOnesDoNotCount) {
    DocumentSnapshot snapshot = browser().documentNow();
    ASSERT_NE(snapshot.html(), nullptr);
    // A copy, so the same planned writes can be applied three times below.
    HtmlDocument document = *snapshot.html();
    ASSERT_EQ(FormCount(document), 1);
    SetField(*GetForm(document, 0), "name", "Ann");
    SetField(*GetForm(document, 0), "email", "ann@example.org");
    EXPECT_EQ(browser().applyNow(document), 2);
    // Both fields were written by the fill just before, so the fill of new fields writes none: 2
    // then 0.
    EXPECT_EQ(browser().applyNow(document, WriteScope::NewFieldsOnly), 0);

    inPage("document.forms.one.email.remove()");
    // With email taken out of the document, the full fill counts only name: 1.
    EXPECT_EQ(browser().applyNow(document), 1) << "the name only";
}

TEST_F(LateFieldsTest, AddressesThatCannotLoadSaySoAtOnce) {
    const struct {
        const char *address;
        std::optional<QString> reason;
    } cases[] = {
        {"http://", "Cannot open 'http://': no host"},
        {"https:", "Cannot open 'https:': no host"},
        {"", "Cannot open '': no address"},
        {"   ", "Cannot open '   ': no address"},
        {"http://example.org/", std::nullopt},
        {"example.org", std::nullopt},
        {"file:///tmp/page.html", std::nullopt},
        {"about:blank", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CannotOpen(c.address), c.reason) << c.address;

    QSignalSpy started(&browser(), &Browser::beforeNavigate);
    QSignalSpy refused(&browser(), &Browser::loadRefused);
    // Refused at once: the refusal is checked with no wait, no beforeNavigate comes, and the
    // location stays grow.html.
    browser().Navigate("http://");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(status(), "Cannot open 'http://': no host");
    EXPECT_FALSE(pane->findChild<QProgressBar *>("ProgressBar1")->isVisibleTo(pane));
    GiveItTimeToHappen();
    EXPECT_EQ(started.size(), 0);
    EXPECT_EQ(browser().LocationURL(), server->url("/late/grow.html"));
}
