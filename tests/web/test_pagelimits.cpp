// What a page cannot do: a local page reads no other local file and reaches
// no server, a new-window request opens only what its page could navigate to
// by itself, no web page sends the browser to the demo pages, and endless
// script dialogs can be stopped.

#include "global/demoaddress.h"
#include "support/httpserver.h"
#include "support/recorder.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"
#include "web/popupwindow.h"

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// A marker written into Sites.qsf beside the local page; the server must never receive it.
const QString Secret = QStringLiteral("s3cret-in-the-sites-file");

// Every test gets its own temporary folder, server, view and browser; members are built in the
// order written, so the view exists before the browser that takes it.
class PageLimitsTest : public ::testing::Test {
protected:
    // The two served pages and two local files are the openers and targets of
    // ANewWindowOpensOnlyWhatItsPageCouldNavigateTo.
    PageLimitsTest() {
        EXPECT_TRUE(server.listen());
        view.resize(800, 600);
        server.addPage("/opener.html", "<title>opener</title>");
        server.addPage("/landed.html", "<title>landed</title>");
        writeFile("opener.html", "<title>local opener</title>");
        writeFile("other.html", "<title>other local page</title>");
    }

    // A failed open stops only this helper, not the test that called it.
    void writeFile(const QString &name, const QByteArray &content) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A file address for a name in the temporary folder, as the page and window.open see it.
    QString local(const QString &name) const {
        return QUrl::fromLocalFile(dir.filePath(name)).toString();
    }
    QVariant inPage(const QString &script) { return evalInPage(&view, script); }
    // Gives a request that should do nothing the time to do something.
    static void settle() { GiveItTimeToHappen(); }

    QTemporaryDir dir;
    HttpServer server;
    QWebEngineView view;
    Browser browser{&view};
};

} // namespace

// The fixture page is copied into the temporary folder beside a sites file holding Secret, so they
// share a folder.
TEST_F(PageLimitsTest, ALocalPageCannotReadTheDataFilesNorSendThemOut) {
    QFile attack(QStringLiteral(KELVANE_FIXTURES_DIR "/web/limits/steal-local.html"));
    ASSERT_TRUE(attack.open(QIODevice::ReadOnly));
    writeFile("steal-local.html", attack.readAll());
    writeFile("Sites.qsf", "Example site\x05" + Secret.toUtf8());

    // The server's base address goes in the query, so the page has a server to send to.
    ASSERT_TRUE(
        loadAndWait(browser, QUrl(local("steal-local.html") + "?server=" + server.url(""))));
    DocumentSnapshot snapshot = browser.documentNow();
    ASSERT_NE(snapshot.html(), nullptr);
    ASSERT_EQ(snapshot.html()->forms.size(), 1);
    // The page reports what it read through its form's last field name; "stolen:nothing" means the
    // read gave nothing.
    EXPECT_EQ(snapshot.html()->forms[0].elements.last().name, "stolen:nothing")
        << "the page could not read the file beside it";
    // The page sets this title after all its tries; settle then gives any request it started time
    // to arrive, and the server must have received nothing at all.
    ASSERT_TRUE(WaitFor([&] { return inPage("document.title") == "tried every way"; }, 20000));
    settle();
    EXPECT_FALSE(server.sawText(Secret));
    EXPECT_TRUE(server.received.isEmpty())
        << "a local page reaches no server: " << server.requests.join(' ').toStdString();
}

TEST_F(PageLimitsTest, ANewWindowOpensOnlyWhatItsPageCouldNavigateTo) {
    struct Case {
        QString opener;
        QString target;
        bool opens;
    };
    // A web page may open a web page and a local page a local page; local files, data, view-source
    // and web pages from local pages are refused.
    const Case cases[] = {
        {server.url("/opener.html"), server.url("/landed.html"), true},
        {server.url("/opener.html"), local("other.html"), false},
        {server.url("/opener.html"), "data:text/html,<title>data</title>", false},
        {server.url("/opener.html"), "view-source:" + server.url("/landed.html?source"), false},
        {local("opener.html"), server.url("/landed.html?from-file"), false},
        {local("opener.html"), local("other.html"), true},
    };
    for (const Case &c : cases) {
        const std::string name = (c.opener + " -> " + c.target).toStdString();
        ASSERT_TRUE(loadAndWait(browser, QUrl(c.opener))) << name;
        // Made per case after the opener loaded, so only this case's refusal is counted.
        QSignalSpy refused(&browser, &Browser::newWindowRefused);
        const QString open = QStringLiteral("window.open('%1')").arg(c.target);
        if (c.opens) {
            // An opened window shows up as this browser's load, so LocationURL equals the target.
            ASSERT_TRUE(loadAndWait(browser, [&] { inPage(open); })) << name;
            EXPECT_EQ(browser.LocationURL(), c.target) << name;
            EXPECT_TRUE(refused.isEmpty()) << name;
            continue;
        }
        inPage(open);
        settle();
        EXPECT_EQ(browser.LocationURL(), c.opener) << name;
        // The engine stops some of these itself; a web address from a local
        // page reaches the handler, which refuses it.
        if (c.target.startsWith("http")) {
            EXPECT_EQ(refused.size(), 1) << name;
        }
    }
    // The server must not even have seen the requests the refused cases would have made.
    EXPECT_FALSE(server.requests.contains("/landed.html?from-file"));
    EXPECT_FALSE(server.requests.contains("/landed.html?source"));
}

TEST_F(PageLimitsTest, APageThatKeepsOpeningDialogsIsOfferedAStop) {
    RecordingReporter reporter;
    // Dialogs come every 50 ms; after every three plain ones a confirmation asks, and the expected
    // eight entries show the first answer lets them go on and the second stops them.
    reporter.confirmAnswers = {false, true}; // go on the first time, stop the second
    server.addPage("/nagging.html",
                   "<script>let n = 0; setInterval(() => alert('again ' + ++n), 50);</script>");
    ASSERT_TRUE(loadAndWait(browser, QUrl(server.url("/nagging.html"))));
    ASSERT_TRUE(WaitFor([&] { return reporter.entries.size() >= 8; }, 20000));
    // Time for more dialogs; the list must still hold exactly the eight expected.
    settle();
    QList<ReportKind> kinds;
    for (const RecordingReporter::Entry &entry : reporter.entries)
        kinds.append(entry.kind);
    const QList<ReportKind> expected = {
        ReportKind::Plain, ReportKind::Plain, ReportKind::Plain, ReportKind::Confirmation,
        ReportKind::Plain, ReportKind::Plain, ReportKind::Plain, ReportKind::Confirmation};
    EXPECT_EQ(kinds, expected) << reporter.texts().join('\n').toStdString();
    EXPECT_EQ(reporter.entries[0].text, "again 1");

    reporter.clear();
    // The stop holds for one load only: loading the page again brings dialogs again.
    ASSERT_TRUE(loadAndWait(browser, QUrl(server.url("/nagging.html"))));
    EXPECT_TRUE(WaitFor([&] { return !reporter.entries.isEmpty(); }, 5000))
        << "a new load may show dialogs again";
    // Leaves the nagging page before the test ends.
    browser.Navigate(server.url("/landed.html"));
}

// Pop-up forms still open a blank window and write themselves into it.
TEST_F(PageLimitsTest, ABlankWindowThePageWritesIntoOpensAsAPopupOfItsOwn) {
    // Shown, so the pop-up window can be visible.
    view.show();
    server.addPage("/writer.html",
                   "<title>writer</title><form name=main><input name=q></form><script>"
                   "function pop() { const w = window.open('');"
                   " w.document.write('<title>pop-up</title><form name=popped><input name=p>"
                   "</form>'); w.document.close(); }</script>");
    ASSERT_TRUE(loadAndWait(browser, QUrl(server.url("/writer.html"))));
    // window.open('') opens a blank window that the page writes a form into.
    inPage("pop()");
    ASSERT_TRUE(WaitFor([&] { return view.findChild<PopupWindow *>() != nullptr; }, 10000));
    // QPointer turns null once the pop-up is deleted, which the last wait relies on.
    QPointer<PopupWindow> popup = view.findChild<PopupWindow *>();
    EXPECT_TRUE(WaitFor(
        [&] {
            // The written form lives in the pop-up's own browser view, while the main page keeps
            // its form "main".
            return evalInPage(popup->browser()->view(),
                              "document.forms[0] && document.forms[0].name")
                       .toString() == "popped";
        },
        10000));
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(browser.LocationURL(), server.url("/writer.html")) << "the visible page stays";
    EXPECT_EQ(inPage("document.forms[0].name").toString(), "main");

    // Closing the view must also delete the pop-up.
    view.close();
    EXPECT_TRUE(WaitFor([&] { return popup.isNull(); }, 5000))
        << "the pop-up closes with its window";
}

// The demo pages are the program's own: a web page reaches them by no kind of
// navigation, while the user's loads, history and the demo's own links and
// forms still go there.
TEST_F(PageLimitsTest, AWebPageCannotSendTheBrowserToTheDemoPages) {
    const QString demo = DemoAddress("classified", "classified.html");
    server.addPage("/web.html", "<title>web</title><form><input name=own></form>");
    // A page that goes to the demo address by itself at once, with a zero-second refresh.
    server.addPage("/refresh.html", "<title>web</title><meta http-equiv=refresh content=\"0; url=" +
                                        demo.toUtf8() + "\">");
    server.addRedirect("/to-demo", demo);
    struct Attack {
        const char *name;
        QString page;
        // An attack with no script is just navigated to; the others load first, then run their
        // script.
        QString script; // run once the page has loaded; empty: the page goes by itself
    };
    const Attack attacks[] = {
        {"location", "/web.html", QStringLiteral("location = '%1'").arg(demo)},
        {"link", "/web.html",
         QStringLiteral("const a = document.createElement('a'); a.href = '%1';"
                        " document.body.append(a); a.click()")
             .arg(demo)},
        {"form", "/web.html",
         QStringLiteral("document.forms[0].action = '%1'; document.forms[0].submit()").arg(demo)},
        {"frame", "/web.html",
         QStringLiteral("const f = document.createElement('iframe'); f.src = '%1';"
                        " document.body.append(f)")
             .arg(demo)},
        {"meta refresh", "/refresh.html", QString()},
        {"server redirect", "/to-demo", QString()},
    };
    for (const Attack &attack : attacks) {
        SCOPED_TRACE(attack.name);
        QSignalSpy refused(&browser, &Browser::loadRefused);
        if (attack.script.isEmpty()) {
            browser.Navigate(server.url(attack.page));
        } else {
            ASSERT_TRUE(loadAndWait(browser, QUrl(server.url(attack.page))));
            inPage(attack.script);
        }
        // Every attack must raise loadRefused; only the start and end of the reason are checked,
        // as the refused address may carry more after the demo address.
        ASSERT_TRUE(WaitFor([&] { return !refused.isEmpty(); }, 10000));
        const QString reason = refused.first().first().toString();
        EXPECT_TRUE(reason.startsWith("Cannot open '" + demo) &&
                    reason.endsWith("': a web page may not open the demo pages"))
            << reason.toStdString();
        settle();
        // Whatever happened, the browser must not have ended on any demo address.
        EXPECT_FALSE(browser.LocationURL().startsWith(DemoScheme))
            << browser.LocationURL().toStdString();
        if (!attack.script.isEmpty()) {
            // A scripted attack leaves its page loaded, so the title is still "web".
            EXPECT_EQ(inPage("document.title").toString(), "web");
        }
        // A frame aimed at the demo page stays on about:blank; this is true at once for pages with
        // no frames.
        EXPECT_TRUE(
            inPage("[...document.querySelectorAll('iframe')]"
                   ".every(f => f.contentDocument && f.contentDocument.URL == 'about:blank')")
                .toBool())
            << "a frame stays empty";
    }

    // The user's own load, the demo's link and form, and going back to a demo page all still work.
    const QString directory = DemoAddress("directory", "directory.html");
    const QString login = DemoAddress("directory", "login.html");
    ASSERT_TRUE(loadAndWait(browser, QUrl(directory)));
    EXPECT_EQ(browser.LocationURL(), directory);
    ASSERT_TRUE(loadAndWait(browser, [&] { inPage("document.querySelector('a').click()"); }));
    EXPECT_EQ(browser.LocationURL(), login) << "the demo's own link";
    ASSERT_TRUE(loadAndWait(browser, [&] { inPage("document.forms[0].submit()"); }));
    EXPECT_TRUE(browser.LocationURL().startsWith(directory)) << "the demo's own form";
    ASSERT_TRUE(loadAndWait(browser, QUrl(server.url("/web.html"))));
    ASSERT_TRUE(loadAndWait(browser, [&] { browser.GoBack(); }));
    EXPECT_TRUE(browser.LocationURL().startsWith(directory)) << "back to a demo page";
}
