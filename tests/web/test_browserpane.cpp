// The browser pane: toolbar, status texts, progress rules and history.

#include "support/httpserver.h"
#include "support/recorder.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"
#include "web/browserpane.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One pane is shown for the whole suite, so tests share its history, status and progress. Tests
// run in order from the untouched pane.
class BrowserPaneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        pane = new BrowserPane;
        pane->resize(800, 600);
        pane->show();
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        ASSERT_TRUE(server->listen());
    }
    static void TearDownTestSuite() {
        delete pane;
        delete server;
    }

    // Finds a child by object name. A missing control adds a failure naming it and returns null.
    template <class T> static T *control(const char *name) {
        T *found = pane->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString status() { return control<QLabel>("Label2")->text(); }
    static QProgressBar *progress() { return control<QProgressBar>("ProgressBar1"); }
    // The click happens inside loadAndWait, so the wait covers the load that the click starts. It
    // returns whether that load completed.
    static bool click(const char *button) {
        return loadAndWait(*pane->browser(), [&] {
            QTest::mouseClick(control<QToolButton>(button), Qt::LeftButton);
        });
    }

    static BrowserPane *pane;
    static HttpServer *server;
};

// The engine tells no end of clearing its cache, and a load that starts
// while the clear runs may never end. In the program the message box that
// follows the clear gives it the time; a test that goes on loading waits
// as long.
void LetTheCacheClearEnd() {
    // The predicate is never true, so this only waits CacheClearMs, and the result of WaitFor is
    // ignored.
    constexpr int CacheClearMs = 1000;
    (void)WaitFor([] { return false; }, CacheClearMs);
}

BrowserPane *BrowserPaneTest::pane = nullptr;
HttpServer *BrowserPaneTest::server = nullptr;

} // namespace

// Runs first, on the untouched pane.
TEST_F(BrowserPaneTest, StartsWithBackAndNextDisabledAndNoProgress) {
    // Each toolbar button is checked for its tooltip, its starting enabled state and an icon. Back
    // and Next start disabled because there is no history yet.
    EXPECT_EQ(pane->view()->objectName(), "WebBrowser1");
    const struct {
        const char *name;
        const char *tip;
        bool enabled;
    } buttons[] = {{"SpeedButton1", "Home", true},  {"SpeedButton2", "Back", false},
                   {"SpeedButton3", "Next", false}, {"SpeedButton4", "Reload", true},
                   {"SpeedButton5", "Stop", true},  {"SpeedButton8", "Clear Cache", true}};
    for (const auto &b : buttons) {
        QToolButton *button = control<QToolButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), b.tip);
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
        EXPECT_FALSE(button->icon().isNull()) << b.name;
    }
    // At rest the bar is hidden and holds 5, the value every finished load returns to.
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(progress()->value(), 5);
    EXPECT_TRUE(control<QLineEdit>("AddressEdit")->isReadOnly());
}

TEST_F(BrowserPaneTest, FramesAdvanceTheProgressUntilThePageIsDone) {
    QStringList statuses;
    QList<int> positions;
    bool visibleDuringFrames = true;
    // Connected after the pane's own handler, so it sees the updated state.
    const auto connection = QObject::connect(
        pane->browser(), &Browser::documentComplete, [&](bool topLevel, const QString &, bool) {
            statuses.append(status());
            positions.append(progress()->value());
            if (!topLevel)
                visibleDuringFrames = visibleDuringFrames && progress()->isVisible();
        });
    QStringList automationSaw;
    // The pane's own signal fires before it sets the status, so its first handler still sees "Page
    // Loading...".
    const auto early =
        QObject::connect(pane, &BrowserPane::documentComplete,
                         [&](bool, const QString &) { automationSaw.append(status()); });
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/frames.html"))));
    QObject::disconnect(connection);
    QObject::disconnect(early);

    ASSERT_EQ(statuses.size(), 4);
    QStringList frameTexts = statuses.mid(0, 3);
    frameTexts.sort();
    EXPECT_EQ(frameTexts,
              (QStringList{"Frame \"alpha\" was loaded....", "Frame \"beta\" was loaded....",
                           "Frame \"gamma\" was loaded...."}));
    // Each frame advances the bar by 10 from 5: 15, 25, 35. The top document then sets "Done",
    // puts the bar back to 5 and hides it.
    EXPECT_EQ(positions.mid(0, 3), (QList<int>{15, 25, 35}));
    EXPECT_TRUE(visibleDuringFrames);
    EXPECT_EQ(statuses.last(), "Done");
    EXPECT_EQ(positions.last(), 5);
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(automationSaw.first(), "Page Loading...") << "automation runs before the status";
    EXPECT_EQ(control<QLineEdit>("AddressEdit")->text(), server->url("/frames.html"));
    EXPECT_EQ(pane->lasturl(), server->url("/frames.html"));
}

// A frame that names itself with 16 MB reaches the window only with as much
// of its name as a status line shows.
TEST_F(BrowserPaneTest, AFramesLongNameIsCutBeforeItLeavesThePage) {
    // The strings are shared and captured by value, so the lambda holds them itself rather than
    // references to locals.
    auto name = std::make_shared<QString>();
    auto shownThen = std::make_shared<QString>();
    // Connected after the pane's own handler, so it sees the status it set.
    const auto connection =
        QObject::connect(pane->browser(), &Browser::documentComplete,
                         [name, shownThen](bool topLevel, const QString &frameName, bool) {
                             if (topLevel)
                                 return;
                             *name = frameName;
                             *shownThen = status();
                         });
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/workflow/named-frame.html"))));
    // The frame's completion can arrive after the load has ended, so this waits up to 30 s for a
    // name that starts with "nn".
    const bool reported = WaitFor([&] { return name->startsWith("nn"); }, 30000);
    QObject::disconnect(connection);
    ASSERT_TRUE(reported);
    // The name arrives cut to 300 characters, and the status line shows exactly that cut name.
    const QString shown(300, u'n');
    EXPECT_EQ(*name, shown);
    EXPECT_EQ(*shownThen, "Frame \"" + shown + "\" was loaded....");
}

// After two loads, Back is enabled and Next is not. Back enables Next, and Next then disables
// itself again at the end of the history.
TEST_F(BrowserPaneTest, BackAndNextFollowTwoLoads) {
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html?first"))));
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html?second"))));
    EXPECT_TRUE(control<QToolButton>("SpeedButton2")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("SpeedButton3")->isEnabled());

    ASSERT_TRUE(click("SpeedButton2"));
    EXPECT_EQ(pane->browser()->LocationURL(), server->url("/target.html?first"));
    EXPECT_TRUE(control<QToolButton>("SpeedButton3")->isEnabled());

    ASSERT_TRUE(click("SpeedButton3"));
    EXPECT_EQ(pane->browser()->LocationURL(), server->url("/target.html?second"));
    EXPECT_FALSE(control<QToolButton>("SpeedButton3")->isEnabled());
}

TEST_F(BrowserPaneTest, ReloadLoadsTheShownAddressAgain) {
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html?reload"))));
    // Reload must make exactly one more request for the same address, and the status ends at
    // "Done".
    const qsizetype before = server->requests.count("/target.html?reload");
    ASSERT_TRUE(click("SpeedButton4"));
    EXPECT_EQ(server->requests.count("/target.html?reload"), before + 1);
    EXPECT_EQ(status(), "Done");
}

TEST_F(BrowserPaneTest, StopShowsStoppedAndHidesTheBar) {
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html"))));
    // Stop is clicked at once, without waiting for the load. The status, the hidden bar and the
    // value 5 must all be set before mouseClick returns.
    pane->browser()->Navigate(server->url("/frames.html"));
    QTest::mouseClick(control<QToolButton>("SpeedButton5"), Qt::LeftButton);
    EXPECT_EQ(status(), "Stopped");
    EXPECT_FALSE(progress()->isVisible());
    EXPECT_EQ(progress()->value(), 5);
}

TEST_F(BrowserPaneTest, ClearCacheEmptiesTheHistoryAndSaysSo) {
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html?a"))));
    ASSERT_TRUE(loadAndWait(*pane->browser(), QUrl(server->url("/target.html?b"))));
    ASSERT_TRUE(control<QToolButton>("SpeedButton2")->isEnabled());

    RecordingReporter reporter;
    // Clearing must report exactly one Information message, empty the history so Back is disabled
    // and GoBack fails, and then leave the clear time to end.
    QTest::mouseClick(control<QToolButton>("SpeedButton8"), Qt::LeftButton);
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Information);
    EXPECT_EQ(reporter.entries[0].text, "IE Cache has been deleted");
    EXPECT_FALSE(control<QToolButton>("SpeedButton2")->isEnabled());
    EXPECT_FALSE(pane->browser()->GoBack());
    LetTheCacheClearEnd();
}

TEST_F(BrowserPaneTest, TheAddressRowCanBeHidden) {
    // The pane is shown, so isVisible follows the address row directly.
    pane->setAddressVisible(false);
    EXPECT_FALSE(control<QLineEdit>("AddressEdit")->isVisible());
    pane->setAddressVisible(true);
    EXPECT_TRUE(control<QLineEdit>("AddressEdit")->isVisible());
}
