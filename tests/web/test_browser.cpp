// The browser and its page document in the real engine.

#include "global/report.h"
#include "page/formfiller.h"
#include "support/httpserver.h"
#include "support/recorder.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The view, the browser and the fixture server are shared by the whole suite, so each test starts
// on whatever page the previous one left and loads its own page before reading or writing.
class BrowserTest : public ::testing::Test {
protected:
    // The browser is given the view as its second argument, and teardown deletes only the view and
    // the server, never the browser on its own.
    static void SetUpTestSuite() {
        view = new QWebEngineView;
        view->resize(800, 600);
        browser = new Browser(view, view);
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        // A server that cannot listen fails the setup, because every test below that uses
        // server->url depends on it.
        ASSERT_TRUE(server->listen());
    }
    static void TearDownTestSuite() {
        delete view;
        delete server;
    }

    // documentNow answers at once. On a page that is not HTML, html() throws, as
    // DocumentsThatAreNotHtmlRaiseAClearError shows, so this helper suits HTML fixtures only. A
    // null html() gives an empty document, and the caller's own assertions then fail on it.
    static HtmlDocument readHtml() {
        DocumentSnapshot snapshot = browser->documentNow();
        EXPECT_EQ(snapshot.kind(), DocumentSnapshot::Kind::Html);
        HtmlDocument *document = snapshot.html();
        return document ? *document : HtmlDocument{};
    }

    static QWebEngineView *view;
    static Browser *browser;
    static HttpServer *server;
};

QWebEngineView *BrowserTest::view = nullptr;
Browser *BrowserTest::browser = nullptr;
HttpServer *BrowserTest::server = nullptr;

// Reads the page's global seen, an array of arrays, and joins each entry with '|' into one string
// such as "input|name|Ann". This is the page's own record of the writes it observed.
QVariantList seenWrites(QWebEngineView *view) {
    return evalInPage(view, "seen.map(s => s.join('|'))").toList();
}

} // namespace

// Runs first: a fresh browser has no document at all.
TEST_F(BrowserTest, NoDocumentBeforeAPageHasLoaded) {
    // A separate view and browser on the stack, so the shared browser's state cannot affect what
    // an unused one reports.
    QWebEngineView freshView;
    Browser fresh(&freshView);
    EXPECT_EQ(fresh.LocationURL(), "");
    DocumentSnapshot snapshot = fresh.documentNow();
    EXPECT_EQ(snapshot.kind(), DocumentSnapshot::Kind::None);
    EXPECT_EQ(snapshot.html(), nullptr);

    // takeDocument calls back before it returns when there is no document, which is why called is
    // checked straight after, with no waiting.
    bool called = false;
    fresh.takeDocument([&](DocumentSnapshot &answer) {
        called = true;
        EXPECT_EQ(answer.html(), nullptr);
    });
    EXPECT_TRUE(called);
}

// Closing the window while the page's own script keeps it busy: the reading
// that never got an answer ends quietly, with no error box at exit.
TEST_F(BrowserTest, APageThatCannotAnswerBeforeItGoesIsNoError) {
    // Collects what is reported while it lives. An empty list at the end means no error box was
    // raised.
    RecordingReporter reporter;
    // Allocated on the heap so the view can be deleted while the reading is still pending. The
    // browser goes with it.
    auto *busyView = new QWebEngineView;
    auto *busy = new Browser(busyView, busyView);
    ASSERT_TRUE(loadAndWait(*busy, QUrl("data:text/html,<form><input name=a></form>")));
    // The page's script holds the page from now on; the reading waits behind it.
    busyView->page()->runJavaScript("const end = Date.now() + 3000; while (Date.now() < end);");
    // The reading is asked for while the page's script blocks for three seconds, so the page
    // cannot answer before the view is deleted.
    bool answered = false;
    busy->takeDocument([&](DocumentSnapshot &) { answered = true; });
    delete busyView;
    // Lets queued events run after the deletion. The callback must never fire, and nothing may be
    // reported.
    GiveItTimeToHappen();
    EXPECT_FALSE(answered);
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.entries.value(0).text.toStdString();
}

// fill.html has two forms. The one without a name is listed as "<noname>", and FormFields gives
// each field as |name|, joined by commas.
TEST_F(BrowserTest, SnapshotIgnoresThePagesOwnOverrides) {
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 2);
    EXPECT_EQ(FormName(*GetForm(document, 0)), "signup");
    EXPECT_EQ(FormName(*GetForm(document, 1)), "<noname>");
    EXPECT_EQ(FormFields(*GetForm(document, 0)), "|name|,|email|,|about|,|pass|");
    EXPECT_EQ(FormFields(*GetForm(document, 1)), "|name|");
    // OurGlobalsInPage, evaluated in the page's own world, gives an empty string.
    EXPECT_EQ(evalInPage(view, OurGlobalsInPage).toString(), "")
        << "the token stays in the isolated world";
}

// Labels by for= and by wrapping, placeholder, autocomplete, aria-label,
// maximum length and, without a label, the text just before the field,
// up to the previous control.
TEST_F(BrowserTest, SnapshotCarriesWhatThePageSaysAboutEachField) {
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("facts.html")));
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 1);
    const QList<HtmlElement> &elements = GetForm(document, 0)->elements;
    ASSERT_EQ(elements.size(), 8);
    struct Facts {
        QString label, placeholder, autocomplete, ariaLabel, textBefore;
        int maxLength;
    };
    // Entries follow the DOM order of the eight elements. A maxLength of -1 stands for a field
    // with no maximum, and the last field's placeholder is expected as a single space.
    const Facts expected[] = {
        {"E-mail address :", "", "", "", "", 60},
        {"Town", "", "", "", "", -1},
        {"", "Phone number", "shipping tel", "Telephone", "", -1}, // a control before it
        {"", "", "", "", "Postal code *", 5},
        {"", "", "", "", "Notes", -1},
        {"", "", "", "", "", -1}, // hidden: nothing read
        {"", "", "", "", "", -1}, // check box: nothing read
        {"", " ", "", "", "Send me news", -1},
    };
    // SCOPED_TRACE names the field in any failure, so a mismatch points at the element and not
    // only at an index.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(elements[i].name.toStdString());
        EXPECT_EQ(elements[i].label, expected[i].label);
        EXPECT_EQ(elements[i].placeholder, expected[i].placeholder);
        EXPECT_EQ(elements[i].autocomplete, expected[i].autocomplete);
        EXPECT_EQ(elements[i].ariaLabel, expected[i].ariaLabel);
        EXPECT_EQ(elements[i].textBefore, expected[i].textBefore);
        EXPECT_EQ(elements[i].maxLength, expected[i].maxLength);
    }
}

// "secret" is not among the listed fields (form 0 lists name, email, about, pass), so SetField on
// it writes nothing. The four writes are name, email and about in form 0 and name in form 1.
TEST_F(BrowserTest, FillWritesWhatThePagesScriptSees) {
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    HtmlDocument document = readHtml();
    for (int f = 0; f < FormCount(document); ++f) {
        SetField(*GetForm(document, f), "name", "Ann");
        SetField(*GetForm(document, f), "secret", "leak");
    }
    SetField(*GetForm(document, 0), "email", "ann@example.org");
    SetField(*GetForm(document, 0), "about", "About Ann");
    EXPECT_EQ(browser->applyNow(document), 4);

    // Each write fires input and then change, in form order, so the two forms' name writes bracket
    // form 0's other fields.
    EXPECT_EQ(seenWrites(view),
              (QVariantList{"input|name|Ann", "change|name|Ann", "input|email|ann@example.org",
                            "change|email|ann@example.org", "input|about|About Ann",
                            "change|about|About Ann", "input|name|Ann", "change|name|Ann"}));
    // The write reached the form even though the page hides document.forms from its own script.
    EXPECT_EQ(evalInPage(view, "document.forms[0] === undefined").toBool(), true)
        << "the page's own override stays in place for the page";
    // The value left by the page is untouched, because the field named secret was never set in the
    // snapshot.
    EXPECT_EQ(evalInPage(view, "document.querySelector('[name=secret]').value").toString(), "keep");
    EXPECT_EQ(evalInPage(view, "document.getElementById('fullname').value").toString(), "Ann");
    // The page's spoofed list stays empty through the writes.
    EXPECT_EQ(evalInPage(view, "spoofed.length").toInt(), 0);
}

// Values with quotes, backslashes, script closers, U+2028 and U+2029, non-Latin text and template
// syntax. Each must reach the textarea as text and none may run.
TEST_F(BrowserTest, ValuesArriveUnchangedAndRunNothing) {
    const QString values[] = {
        "double \" and single ' quotes",
        "back\\slash \\\" \\u0041",
        "</script><script>window.ranInjected = true</script>",
        "\"); window.ranInjected = true; (\"",
        "line one\nline two\r\nline three",
        QString("separators ") + QChar(0x2028) + QChar(0x2029) + " end",
        QString::fromUtf8("Grüße, Привет, 你好, مرحبا, 😀"),
        "${window.ranInjected = true}",
    };
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    // A fresh snapshot is read for each value, and each apply must make exactly one write.
    for (const QString &value : values) {
        HtmlDocument document = readHtml();
        SetField(*GetForm(document, 0), "about", value);
        ASSERT_EQ(browser->applyNow(document), 1);
        const QString inPage =
            evalInPage(view, "document.querySelector('textarea').value").toString();
        // A textarea's value turns "\r\n" into "\n", so the expected value is normalised the same
        // way. Every other character must match exactly.
        EXPECT_EQ(inPage, QString(value).replace("\r\n", "\n")) << value.toStdString();
    }
    // ranInjected stays unset, so no value ran as script.
    EXPECT_FALSE(evalInPage(view, "window.ranInjected").toBool());
}

// The page is loaded again at the same address after the snapshot. applyNow gives -1 for a
// snapshot of a document that has been replaced, even one at the same URL, and writes nothing.
TEST_F(BrowserTest, AppliesNothingToADocumentThatReplacedTheSnapshot) {
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    HtmlDocument document = readHtml();
    SetField(*GetForm(document, 0), "name", "Ann");
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    EXPECT_EQ(browser->applyNow(document), -1);
    EXPECT_TRUE(seenWrites(view).isEmpty());
}

// The email field is renamed after the snapshot is taken, so only name is written (count 1), and
// the renamed element keeps its empty value.
TEST_F(BrowserTest, WriteSkipsAnElementThatNoLongerCarriesTheName) {
    ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("fill.html")));
    HtmlDocument document = readHtml();
    SetField(*GetForm(document, 0), "name", "Ann");
    SetField(*GetForm(document, 0), "email", "ann@example.org");
    evalInPage(view, "document.querySelector('[name=email]').setAttribute('name', 'renamed')");
    EXPECT_EQ(browser->applyNow(document), 1);
    EXPECT_EQ(evalInPage(view, "document.querySelector('[name=renamed]').value").toString(), "");
}

TEST_F(BrowserTest, DocumentsThatAreNotHtmlRaiseAClearError) {
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(dir.filePath("picture.png")));
    {
        QPdfWriter pdf(dir.filePath("document.pdf"));
        QPainter painter(&pdf);
        painter.drawText(100, 100, "no forms here");
    }
    // Each case carries the MIME type that the error message must name.
    const struct {
        QUrl url;
        const char *type;
    } cases[] = {
        {fixtureUrl("plain.txt"), "text/plain"},
        {QUrl::fromLocalFile(dir.filePath("document.pdf")), "application/pdf"},
        {QUrl::fromLocalFile(dir.filePath("picture.png")), "image/png"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(loadAndWait(*browser, c.url));
        DocumentSnapshot snapshot = browser->documentNow();
        EXPECT_EQ(snapshot.kind(), DocumentSnapshot::Kind::Other) << c.type;
        // html() throws KelvaneError on a document of another kind, so reaching ADD_FAILURE means
        // no error was raised.
        try {
            snapshot.html();
            ADD_FAILURE() << "no error for " << c.type;
        } catch (const KelvaneError &error) {
            EXPECT_TRUE(error.message().contains(c.type)) << error.message().toStdString();
        }
    }

    // The last page loaded is the PNG. The error thrown inside the callback must not escape: it
    // becomes an Error report naming image/png, and the line after html() is never reached.
    RecordingReporter reporter;
    bool reached = false;
    browser->takeDocument([&](DocumentSnapshot &snapshot) {
        snapshot.html();
        reached = true;
    });
    ASSERT_TRUE(WaitFor([&] { return !reporter.entries.isEmpty(); }, 20000));
    EXPECT_FALSE(reached);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[0].text.contains("image/png"));
}

// documentComplete gives whether the document is top-level, its name, and whether the name is
// known. Unknown frames are recorded as "?".
TEST_F(BrowserTest, FramesReportCompletionAndTheirFormsStayOut) {
    QStringList events;
    const auto connection = QObject::connect(
        browser, &Browser::documentComplete, [&](bool topLevel, const QString &name, bool known) {
            events.append(topLevel ? "top" : (known ? name : "?"));
        });
    ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url("/frames.html"))));
    QObject::disconnect(connection);
    // The three frames complete in no fixed order, so they are sorted before comparing. The top
    // document must come last.
    ASSERT_EQ(events.size(), 4) << events.join(",").toStdString();
    EXPECT_EQ(events.last(), "top");
    QStringList frames = events.mid(0, 3);
    frames.sort();
    EXPECT_EQ(frames, (QStringList{"alpha", "beta", "gamma"}));

    // Only the top document's form is listed. The expression joins the three frames' name values
    // with the top one, so "Ann" means the frames stayed empty.
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 1);
    EXPECT_EQ(FormFields(*GetForm(document, 0)), "|name|");
    SetField(*GetForm(document, 0), "name", "Ann");
    EXPECT_EQ(browser->applyNow(document), 1);
    EXPECT_EQ(evalInPage(view, "[0, 1, 2].map(i => frames[i].document.forms[0].name.value)"
                               ".join('') + document.forms[0].name.value")
                  .toString(),
              "Ann");
}

// spoof.html tries to report frames of its own. Only the one real frame, "real", may appear.
TEST_F(BrowserTest, APageCannotFakeAFrameCompletion) {
    QStringList frames;
    const auto connection = QObject::connect(browser, &Browser::documentComplete,
                                             [&](bool topLevel, const QString &name, bool) {
                                                 if (!topLevel)
                                                     frames.append(name);
                                             });
    ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url("/spoof.html"))));
    QObject::disconnect(connection);
    EXPECT_EQ(frames, QStringList{"real"});
}

// The engine may end a page's load after the next one began, so each step
// waits for the address it goes to and its document, not for a load's end.
TEST_F(BrowserTest, NewWindowsLoadInTheVisibleBrowser) {
    // One button opens the target by a link and the other by script. Each must load in this view,
    // fire newWindow once and open no new top-level window.
    const QString scripts[] = {"document.getElementById('link').click()",
                               "document.getElementById('script').click()"};
    const QString expected[] = {server->url("/target.html"), server->url("/target.html?script")};
    const auto shown = [&](const QString &address) {
        return WaitFor(
            [&] {
                return browser->LocationURL() == address &&
                       evalInPage(view, "document.readyState").toString() == "complete";
            },
            20000);
    };
    // The number of top-level widgets before the clicks. A new window would raise it.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    for (int i = 0; i < 2; ++i) {
        browser->Navigate(server->url("/popup.html"));
        ASSERT_TRUE(shown(server->url("/popup.html")));
        QSignalSpy asked(browser, &Browser::newWindow);
        evalInPage(view, scripts[i]);
        ASSERT_TRUE(shown(expected[i]));
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    }
}

// The page shown may complete after the next load has started; its load
// event is not the next page's, which still completes while a frame of its
// own goes on loading.
TEST_F(BrowserTest, ALoadCompletesWithItsOwnDocumentAlsoWhileAFrameKeepsLoading) {
    // The stalling page's image answers after 1.5 s and the next page after 4 s. The frame's
    // second page does not answer within the test at all.
    constexpr int ImageMs = 1500;
    constexpr int NextPageMs = 4000;
    constexpr int NoAnswerDuringTheTestMs = 120000;
    server->addPage("/stalling.html", "<title>stalling</title><img src='/stalling.png'>");
    server->addSlowPage("/stalling.png", "not an image", ImageMs);
    server->addSlowPage("/next.html",
                        "<title>next</title><iframe name='feed' src='/feed.html'></iframe>"
                        "<script>onload = () => { feed.location.replace('/feed-again.html') }"
                        "</script>",
                        NextPageMs);
    server->addPage("/feed.html", "<p>feed</p>");
    server->addSlowPage("/feed-again.html", "<p>feed</p>", NoAnswerDuringTheTestMs);

    // Waits only for the stalling page to commit, so next.html is requested while that page's
    // image is still pending.
    QSignalSpy committed(browser, &Browser::navigateComplete);
    browser->Navigate(server->url("/stalling.html"));
    ASSERT_TRUE(committed.wait(20000));
    // loadAndWait must end on next.html's own completion, even though its feed frame is still
    // loading and the stalling page may complete later.
    ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url("/next.html"))));
    EXPECT_EQ(browser->LocationURL().toStdString(), server->url("/next.html").toStdString());
    EXPECT_EQ(evalInPage(view, "document.title").toString().toStdString(), "next");
    // The image request shows the stalling page really was mid-load when the next page was asked
    // for.
    EXPECT_TRUE(server->requests.contains("/stalling.png"));
}

// The engine may end a load after the next one was asked for, so each step
// waits for the address it goes to and for that document to be complete.
TEST_F(BrowserTest, BackAndForwardFollowTheHistory) {
    const auto shown = [&](const QString &path) {
        return WaitFor(
            [&] {
                return browser->LocationURL() == server->url(path) &&
                       evalInPage(view, "document.readyState").toString() == "complete";
            },
            20000);
    };
    browser->Navigate(server->url("/target.html?one"));
    ASSERT_TRUE(shown("/target.html?one"));
    browser->Navigate(server->url("/target.html?two"));
    ASSERT_TRUE(shown("/target.html?two"));
    // GoBack is retried until it returns true, because the history may not yet hold the entry
    // right after a load.
    ASSERT_TRUE(WaitFor([&] { return browser->GoBack(); }, 20000));
    ASSERT_TRUE(shown("/target.html?one"));
    ASSERT_TRUE(WaitFor([&] { return browser->GoForward(); }, 20000));
    ASSERT_TRUE(shown("/target.html?two"));
    // Nothing lies beyond the last page, so a further GoForward returns false.
    EXPECT_FALSE(browser->GoForward());
}
