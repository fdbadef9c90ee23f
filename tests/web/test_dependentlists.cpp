// Lists that fill after a choice, in the real engine: the fill waits in the
// page for their options, for a while, and tells which were written late.

#include "page/formfiller.h"
#include "support/httpserver.h"
#include "support/waiting.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <optional>

namespace {

class DependentLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view = new QWebEngineView;
        // Shown: the engine holds back the timers of a hidden page.
        view->show();
        browser = new Browser(view, view);
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        ASSERT_TRUE(server->listen());
        // The server answers the subcategories of software only after 500 ms.
        server->addSlowPage("/lists/subcategories-sw.json",
                            R"([["ed", "Editors"], ["ut", "Utilities"]])", 500);
    }
    static void TearDownTestSuite() {
        delete view;
        delete server;
    }
    void SetUp() override {
        browser->setListing(Listing::WithChoices);
        ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url("/lists/dependent.html"))));
    }
    void TearDown() override { browser->setListing(Listing::TextFields); }

    // Plans the values into the page's form and applies them, waiting for the
    // late writes as the Fill command does.
    static WriteOutcome fill(const QList<std::pair<QString, QString>> &values,
                             QStringList *unmatched = nullptr) {
        DocumentSnapshot snapshot = browser->documentNow();
        HtmlDocument *document = snapshot.html();
        EXPECT_TRUE(document && FormCount(*document) >= 1);
        if (!document)
            return {-1, {}};
        for (const auto &[name, value] : values)
            SetField(*GetForm(*document, 0), name, value);
        if (unmatched)
            *unmatched = document->unmatchedChoices();
        std::optional<WriteOutcome> outcome;
        browser->apply(*document, [&](const WriteOutcome &result) { outcome = result; });
        EXPECT_TRUE(WaitFor([&] { return outcome.has_value(); }, 20000));
        return outcome.value_or(WriteOutcome{-1, {}});
    }
    static QVariant inPage(const QString &script) { return evalInPage(view, script); }

    static QWebEngineView *view;
    static Browser *browser;
    static HttpServer *server;
};

QWebEngineView *DependentLists::view = nullptr;
Browser *DependentLists::browser = nullptr;
HttpServer *DependentLists::server = nullptr;

} // namespace

TEST_F(DependentLists, ListsFilledByScriptAndFromTheServerAreChosenOnceTheirOptionsCome) {
    QStringList unmatched;
    const WriteOutcome outcome = fill({{"title", "Old bike"},
                                       {"country", "Germany"},
                                       {"state", "Bavaria"},
                                       {"city", "munich"},
                                       {"category", "Software"},
                                       {"subcategory", "utilities"}},
                                      &unmatched);
    EXPECT_EQ(unmatched, (QStringList{"city", "subcategory"}))
        << "no options when planned; the state list was disabled";
    EXPECT_EQ(outcome.written, 3);
    QStringList late = outcome.matchedLate;
    late.sort();
    EXPECT_EQ(late, (QStringList{"city", "state", "subcategory"}));
    EXPECT_EQ(outcome.total(), 6);
    // The server's answer and the page's timers race; each list is written
    // once its options came, the city only after the state.
    const QStringList heard = inPage("heard").toStringList();
    EXPECT_EQ(heard.mid(0, 6),
              (QStringList{"input title=Old bike", "change title=Old bike", "input country=DE",
                           "change country=DE", "input category=sw", "change category=sw"}));
    QStringList lateHeard = heard.mid(6);
    EXPECT_LT(lateHeard.indexOf("change state=BY"), lateHeard.indexOf("input city=Munich"));
    lateHeard.sort();
    EXPECT_EQ(lateHeard,
              (QStringList{"change city=Munich", "change state=BY", "change subcategory=ut",
                           "input city=Munich", "input state=BY", "input subcategory=ut"}));
    EXPECT_EQ(inPage("JSON.stringify([...new FormData(document.forms.ad)].slice(1))").toString(),
              R"([["country","DE"],["state","BY"],["city","Munich"],)"
              R"(["category","sw"],["subcategory","ut"]])")
        << "what the form sends";
}

TEST_F(DependentLists, AValueTheNewOptionsLackStaysUnmatchedAfterTheWait) {
    const WriteOutcome outcome =
        fill({{"country", "United States"}, {"state", "Bavaria"}, {"subcategory", "Editors"}});
    EXPECT_EQ(outcome.written, 1);
    EXPECT_TRUE(outcome.matchedLate.isEmpty());
    EXPECT_EQ(inPage("document.forms.ad.state.options.length").toInt(), 3)
        << "the page filled the list during the wait";
    EXPECT_EQ(inPage("document.forms.ad.state.value").toString(), "");
    EXPECT_EQ(inPage("heard").toStringList(),
              (QStringList{"input country=US", "change country=US"}));
}

// Without an earlier write nothing of this fill can have changed the list:
// the fill does not wait, and a later change by the page is left to the user.
TEST_F(DependentLists, NoWaitWithoutAnEarlierWrite) {
    const WriteOutcome outcome = fill({{"state", "Oregon"}});
    EXPECT_EQ(outcome.written, 0);
    EXPECT_TRUE(outcome.matchedLate.isEmpty());
    inPage("document.forms.ad.country.value = 'US';"
           "document.forms.ad.country.dispatchEvent(new Event('change', {bubbles: true}))");
    ASSERT_TRUE(WaitFor(
        [] { return inPage("document.forms.ad.state.options.length").toInt() == 3; }, 5000));
    EXPECT_EQ(inPage("document.forms.ad.state.value").toString(), "");
    EXPECT_EQ(inPage("heard").toStringList(), QStringList{"change country=US"});
}

TEST_F(DependentLists, TheWaitingFormOfApplyCountsTheLateWrites) {
    DocumentSnapshot snapshot = browser->documentNow();
    HtmlDocument *document = snapshot.html();
    ASSERT_TRUE(document);
    SetField(*GetForm(*document, 0), "country", "united");
    SetField(*GetForm(*document, 0), "state", "Washington");
    EXPECT_EQ(browser->applyNow(*document), 2);
    EXPECT_EQ(inPage("document.forms.ad.state.value").toString(), "WA");
}
