// Choices and fields outside forms in the real engine: what the snapshot
// reads, and what the page's own script sees of the writes.

#include "page/formfiller.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// The view and browser are shared, but SetUp reloads choices.html before every test. Each test
// therefore starts from the page's own values and with choices listed, even after a test switches
// the listing off.
class ChoicesInEngine : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        view = new QWebEngineView;
        browser = new Browser(view, view);
    }
    static void TearDownTestSuite() { delete view; }
    void SetUp() override {
        browser->setListing(Listing::WithChoices);
        ASSERT_TRUE(loadAndWait(*browser, fixtureUrl("choices.html")));
    }

    // No kind check here: choices.html is an HTML fixture.
    static HtmlDocument readHtml() {
        DocumentSnapshot snapshot = browser->documentNow();
        HtmlDocument *document = snapshot.html();
        return document ? *document : HtmlDocument{};
    }

    static QWebEngineView *view;
    static Browser *browser;
};

QWebEngineView *ChoicesInEngine::view = nullptr;
Browser *ChoicesInEngine::browser = nullptr;

} // namespace

TEST_F(ChoicesInEngine, SnapshotListsChoicesAndFieldsOutsideForms) {
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 2);
    const HtmlForm &form = *GetForm(document, 0);
    // Radios sharing a name count once in FormFields but are separate elements. So title, country,
    // state and tags are elements 0 to 3, the three licence radios are 4 to 6, and terms, locked
    // and news are 7 to 9.
    EXPECT_EQ(FormFields(form),
              "|title|,|country|,|state|,|tags|,|licence|,|terms|,|locked|,|news|");
    // With choices on, the fields outside any form come as one more entry named "<noform>".
    EXPECT_EQ(FormName(*GetForm(document, 1)), "<noform>");
    EXPECT_EQ(FormFields(*GetForm(document, 1)), "|nickname|,|size|");

    const QList<ChoiceOption> countries{
        {"", "Choose a country"}, {"us", "United States"}, {"de", "Germany"}};
    EXPECT_EQ(form.elements[1].choice.options, countries);
    EXPECT_TRUE(form.elements[3].choice.multiple);
    QStringList labels;
    for (const HtmlElement &element : form.elements)
        if (IsRadio(element))
            labels.append(element.choice.value + '=' + element.choice.label);
    EXPECT_EQ(labels, (QStringList{"fw=Freeware", "sw=Shareware", "os=Open source"}));
    EXPECT_EQ(form.elements[7].choice.value, "agree");
    EXPECT_TRUE(form.elements[8].choice.locked) << "disabled list";
    EXPECT_TRUE(form.elements[9].choice.locked) << "read-only box";

    // With text fields only, the second entry goes away and form 0 lists just title.
    browser->setListing(Listing::TextFields);
    document = readHtml();
    ASSERT_EQ(FormCount(document), 1);
    EXPECT_EQ(FormFields(*GetForm(document, 0)), "|title|");
}

TEST_F(ChoicesInEngine, ThePagesScriptSeesEveryChoiceWritten) {
    HtmlDocument document = readHtml();
    ASSERT_EQ(FormCount(document), 2);
    HtmlForm &form = *GetForm(document, 0);
    // Values are matched to options by value or by label, ignoring case and spaces, as the events
    // show: " germany" becomes de, "Washington" becomes WA, "a; Gamma" becomes a;c, "shareware"
    // becomes sw, and "yes" checks terms.
    for (const auto &[name, value] : {std::pair{"country", " germany"},
                                      {"state", "Washington"},
                                      {"tags", "a; Gamma"},
                                      {"licence", "shareware"},
                                      {"terms", "yes"},
                                      {"locked", "Two"},
                                      {"news", "0"}})
        SetField(form, name, value);
    SetField(*GetForm(document, 1), "nickname", "Ann");
    SetField(*GetForm(document, 1), "size", "large");
    EXPECT_TRUE(document.unmatchedChoices().isEmpty());
    // Seven writes: country, state, tags, licence, terms, nickname and size. locked and news are
    // not written, so locked keeps "1" and news stays checked.
    EXPECT_EQ(browser->applyNow(document), 7);

    EXPECT_EQ(evalInPage(view, "seen.map(s => s.join('|'))").toList(),
              (QVariantList{
                  "input|country|de", "change|country|de", "input|state|WA", "change|state|WA",
                  "input|tags|a;c", "change|tags|a;c", "input|licence|sw:true",
                  "change|licence|sw:true", "input|terms|agree:true", "change|terms|agree:true",
                  "input|nickname|Ann", "change|nickname|Ann", "input|size|l", "change|size|l"}));
    EXPECT_EQ(evalInPage(view, "spoofed").toInt(), 0) << "the page's setter was bypassed";
    EXPECT_EQ(evalInPage(view, "document.querySelector('[name=locked]').value").toString(), "1");
    EXPECT_TRUE(evalInPage(view, "document.querySelector('[name=news]').checked").toBool());
}

// Trial matches no licence and France no country, so both are listed as unmatched and left as they
// are. "off" clears the terms box, which is the one write.
TEST_F(ChoicesInEngine, CheckBoxClearedAndRadioUnchangedWithoutMatch) {
    HtmlDocument document = readHtml();
    HtmlForm &form = *GetForm(document, 0);
    SetField(form, "licence", "fw");
    ASSERT_EQ(browser->applyNow(document), 1);
    document = readHtml();
    SetField(*GetForm(document, 0), "licence", "Trial");
    SetField(*GetForm(document, 0), "terms", "off");
    SetField(*GetForm(document, 0), "country", "France");
    EXPECT_EQ(document.unmatchedChoices(), (QStringList{"licence", "country"}));
    EXPECT_EQ(browser->applyNow(document), 1);
    EXPECT_EQ(evalInPage(view, "document.querySelector('[name=licence]:checked').value").toString(),
              "fw");
    // The page was reloaded in SetUp, so country still holds its empty first option.
    EXPECT_EQ(evalInPage(view, "document.querySelector('[name=country]').value").toString(), "");
    EXPECT_EQ(evalInPage(view, "seen.slice(-1)[0].join('|')").toString(),
              "change|terms|agree:false");
}
