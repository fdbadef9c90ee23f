// Fields inside shadow roots in the real engine: what the snapshot reads, in
// which order and under which form, and what the page's own script sees of
// the writes.

#include "page/formfiller.h"
#include "page/sitedefinition.h"
#include "support/httpserver.h"
#include "support/waiting.h"
#include "support/weblibraries.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// View, browser and server are shared by all tests; TearDown resets the listing, as tests that
// switch to WithChoices would otherwise change what later tests read.
class ShadowRoots : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view = new QWebEngineView;
        browser = new Browser(view, view);
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        ASSERT_TRUE(server->listen());
    }
    static void TearDownTestSuite() {
        delete view;
        delete server;
    }
    void TearDown() override { browser->setListing(Listing::TextFields); }

    // A failed load stops only this helper; the caller goes on.
    static void load(const QString &page) {
        ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url("/shadow/" + page))));
    }
    // A copy, so tests can plan writes on it after the snapshot is gone; a snapshot with no HTML
    // document gives an empty document.
    static HtmlDocument readHtml() {
        DocumentSnapshot snapshot = browser->documentNow();
        HtmlDocument *document = snapshot.html();
        return document ? *document : HtmlDocument{};
    }
    // One line per form: its name, a space and its fields, such as "order |qty|,|note|".
    static QStringList formsAndFields(const HtmlDocument &document) {
        QStringList out;
        for (const HtmlForm &form : document.forms)
            out.append(FormName(form) + ' ' + FormFields(form));
        return out;
    }
    static QVariant inPage(const QString &script) { return evalInPage(view, script); }

    static QWebEngineView *view;
    static Browser *browser;
    static HttpServer *server;
};

QWebEngineView *ShadowRoots::view = nullptr;
Browser *ShadowRoots::browser = nullptr;
HttpServer *ShadowRoots::server = nullptr;

} // namespace

TEST_F(ShadowRoots, FormsAndFieldsInOpenRootsAreReadInTheOrderShown) {
    load("components.html");
    EXPECT_EQ(formsAndFields(readHtml()),
              (QStringList{"signup |fullname|,|email|,|about|", "order |qty|,|note|"}));

    // Loose fields in the order the page shows them: the inner component's
    // city before the zip the outer one slots after it. The closed root's
    // field is out of reach.
    browser->setListing(Listing::WithChoices);
    // With choices listed, loose fields come as a third entry "<noform>".
    HtmlDocument document = readHtml();
    EXPECT_EQ(formsAndFields(document),
              (QStringList{"signup |fullname|,|email|,|about|", "order |qty|,|note|",
                           "<noform> |city|,|zip|,|nickname|"}));
    // The second field of the order form, marked as a component and carrying the label the page
    // gives it.
    const HtmlElement &note = GetForm(document, 1)->elements[1];
    EXPECT_TRUE(note.component);
    EXPECT_EQ(note.label, "Note to the seller");
    EXPECT_EQ(GetForm(document, 0)->elements[0].label, "Full name");
}

TEST_F(ShadowRoots, WritesReachFieldsInRootsAndComponentsAsTypingWould) {
    load("components.html");
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 2);
    SetField(*GetForm(document, 0), "fullname", "Ann Lee");
    SetField(*GetForm(document, 0), "about", "Line one\nLine two");
    SetField(*GetForm(document, 1), "qty", "3");
    SetField(*GetForm(document, 1), "note", "Leave at the door");
    // Two fields in the signup card's root and two in the order form, one of them a component: 4
    // writes.
    EXPECT_EQ(browser->applyNow(document), 4);

    // The values as the page reads them inside the root, the line break kept.
    EXPECT_EQ(inPage("const r = document.querySelector('signup-card').shadowRoot;"
                     "[r.querySelector('[name=fullname]').value, r.querySelector('textarea').value]"
                     ".join('|')")
                  .toString(),
              "Ann Lee|Line one\nLine two");
    // The order form's FormData includes the component's value.
    EXPECT_EQ(inPage("const f = new FormData(document.forms.order);"
                     "f.get('qty') + '|' + f.get('note')")
                  .toString(),
              "3|Leave at the door");
    // The page hears each write at the document, through the shadow
    // boundary, and the component inside its own root.
    EXPECT_EQ(inPage("heard.join(' ')").toString(),
              "input:signup-card/fullname change:signup-card/fullname "
              "input:signup-card/about change:signup-card/about input:input/qty change:input/qty "
              "input:x-note/note change:x-note/note");
    // Only the signup card's two fields are heard inside its root, in write order.
    EXPECT_EQ(inPage("document.querySelector('signup-card').heardInside.join(' ')").toString(),
              "fullname about");
}

TEST_F(ShadowRoots, AWriteFindsItsFieldAfterThePageAddedFormsBeforeIt) {
    load("components.html");
    browser->setListing(Listing::WithChoices);
    HtmlDocument document = readHtml();
    // Planned before the page changes: the loose city is the third entry, the email in the first
    // form.
    SetField(*GetForm(document, 2), "city", "Oslo");
    SetField(*GetForm(document, 0), "email", "ann@example.org");
    // The page then puts a second signup card and a new form with its own city field before the
    // old ones.
    inPage("document.body.prepend(document.createElement('signup-card'));"
           "const f = document.createElement('form'); f.innerHTML = '<input name=city>';"
           "document.body.prepend(f); true");
    EXPECT_EQ(browser->applyNow(document), 2);
    // Traced: the old nested city gets "Oslo" and the old card, now second, gets the email, while
    // the new form's city and the new card's email stay empty; writes find their fields after
    // forms were added before them.
    EXPECT_EQ(
        inPage("document.querySelectorAll('outer-panel')[0].shadowRoot"
               ".querySelector('inner-panel').shadowRoot.querySelector('input').value + '|' +"
               "document.querySelectorAll('signup-card')[1].shadowRoot"
               ".querySelector('[name=email]').value + '|' + document.forms[0].city.value + '|' +"
               "document.querySelectorAll('signup-card')[0].shadowRoot"
               ".querySelector('[name=email]').value")
            .toString(),
        "Oslo|ann@example.org||");
}

TEST_F(ShadowRoots, AFieldInAClosedRootIsNeitherWrittenNorCounted) {
    load("components.html");
    browser->setListing(Listing::WithChoices);
    HtmlDocument document = readHtml();
    // Every form is asked for "secret", which lives in a closed root; no write is planned, none
    // applied and the page hears nothing.
    for (HtmlForm &form : document.forms)
        SetField(form, "secret", "hidden value");
    EXPECT_TRUE(document.plannedWrites().isEmpty());
    EXPECT_EQ(browser->applyNow(document), 0);
    EXPECT_EQ(inPage("heard.length").toInt(), 0);
}

TEST_F(ShadowRoots, TheLoginRuleFindsALoginFormInAComponent) {
    load("login.html");
    browser->setListing(Listing::WithChoices);
    HtmlDocument document = readHtml();
    // The login form inside the component is found as form 0, with user and pass as its fields.
    ASSERT_EQ(LoginFormIndex(document), 0);
    const std::optional<LoginFields> login = ChooseLoginFields(document.forms[0]);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->userfield + ' ' + login->passfield, "user pass");
    FillLoginWith(&document, "user", "pass", "ann", "s3cret");
    EXPECT_EQ(browser->applyNow(document), 2);
    EXPECT_EQ(
        inPage("const r = document.querySelector('sign-in').shadowRoot;"
               "r.querySelector('[name=user]').value + '|' + r.querySelector('[name=pass]').value")
            .toString(),
        "ann|s3cret");
    EXPECT_EQ(inPage("heard.join(' ')").toString(),
              "input:user change:user input:pass change:pass");
}

TEST_F(ShadowRoots, TheWatcherReportsFieldsThatComeIntoShadowRoots) {
    const struct {
        const char *what;
        const char *script;
    } cases[] = {
        {"a field added into an open root",
         "document.querySelector('open-box').shadowRoot.innerHTML = '<input name=inside>'; true"},
        {"a root attached after the load", "defineLater(); true"},
        {"a component added with its root",
         "document.body.append(document.createElement('added-box')); true"},
        {"a root attached after the load, inside another root",
         "const host = document.createElement('div');"
         "document.querySelector('open-box').shadowRoot.append(host);"
         "setTimeout(() => host.attachShadow({mode: 'open'}).innerHTML = '<textarea "
         "name=deep></textarea>', 50); true"},
    };
    // Each case starts from a fresh load of late.html with its own spy, so one case's report
    // cannot satisfy the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        load("late.html");
        QSignalSpy added(browser, &Browser::fieldsAdded);
        inPage(c.script);
        EXPECT_TRUE(WaitFor([&] { return !added.isEmpty(); }, 5000));
    }
}

TEST_F(ShadowRoots, ALateRootsFieldIsFilledByTheFillOfNewFields) {
    load("late.html");
    browser->setListing(Listing::WithChoices);
    QSignalSpy added(browser, &Browser::fieldsAdded);
    inPage("defineLater(); true");
    ASSERT_TRUE(WaitFor([&] { return !added.isEmpty(); }, 5000));
    HtmlDocument document = readHtml();
    // After defineLater the only form is the loose entry holding "late".
    ASSERT_EQ(formsAndFields(document), QStringList{"<noform> |late|"});
    SetField(*GetForm(document, 0), "late", "arrived");
    EXPECT_EQ(browser->applyNow(document, WriteScope::NewFieldsOnly), 1);
    EXPECT_EQ(inPage("document.querySelector('later-box').shadowRoot.querySelector('input').value")
                  .toString(),
              "arrived");
    // Written by the fill just before, so the fill of new fields writes nothing: 1 then 0.
    EXPECT_EQ(browser->applyNow(document, WriteScope::NewFieldsOnly), 0) << "written before";
}

// A form of lit components, lit as the npm registry ships it: the form and
// its fields live in roots, and each field is a component that takes its
// value through its own property.
TEST_F(ShadowRoots, ALitFormIsReadAndFilledThroughItsComponents) {
    ASSERT_TRUE(WebLibraryInstalled(QStringLiteral(KELVANE_NPM_DIR "/lit/index.js")));
    // A server of its own over the npm folder, serving the fixture page beside the library.
    HttpServer npm(QStringLiteral(KELVANE_NPM_DIR));
    ASSERT_TRUE(npm.listen());
    QFile page(QStringLiteral(KELVANE_FIXTURES_DIR "/web/shadow/lit-form.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    npm.addPage("/lit-form.html", page.readAll());
    ASSERT_TRUE(loadAndWait(*browser, QUrl(npm.url("/lit-form.html"))));
    // Waits until the page's component is defined, then until its updateComplete is truthy.
    ASSERT_TRUE(WaitFor([] { return inPage("!!customElements.get('kv-signup')").toBool(); }))
        << "lit did not start";
    ASSERT_TRUE(WaitFor([] {
        return inPage("document.querySelector('kv-signup').updateComplete && true").toBool();
    }));

    HtmlDocument document = readHtml();
    // The form and its three fields are read through the components' roots.
    ASSERT_EQ(formsAndFields(document), QStringList{"lit-signup |username|,|mail|,|secret|"});
    EXPECT_EQ(document.forms[0].elements[0].label, "User name") << "from its label attribute";
    const std::optional<LoginFields> login = ChooseLoginFields(document.forms[0]);
    ASSERT_TRUE(login);
    // The login rule picks mail and secret, not username.
    EXPECT_EQ(login->userfield + ' ' + login->passfield, "mail secret");

    SetField(document.forms[0], "username", "ann");
    SetField(document.forms[0], "mail", "ann@example.org");
    SetField(document.forms[0], "secret", "s3cret");
    EXPECT_EQ(browser->applyNow(document), 3);
    // sent() returns what the form gives, with each value set through its component.
    EXPECT_EQ(inPage("document.querySelector('kv-signup').sent()").toString(),
              R"({"username":"ann","mail":"ann@example.org","secret":"s3cret"})");
    // Each field's own inner input shows its value once the component has updated.
    EXPECT_TRUE(WaitFor([] {
        return inPage("[...document.querySelector('kv-signup').shadowRoot"
                      ".querySelectorAll('kv-text-field')].map(f => f.shadowRoot"
                      ".querySelector('input').value).join(' ')")
                   .toString() == "ann ann@example.org s3cret";
    })) << "each component shows its value";
    // Each component is heard with input then change, in write order.
    EXPECT_EQ(inPage("heard.join(' ')").toString(),
              "input:kv-text-field/username change:kv-text-field/username "
              "input:kv-text-field/mail change:kv-text-field/mail "
              "input:kv-text-field/secret change:kv-text-field/secret");
}
