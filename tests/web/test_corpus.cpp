// Real-world pages: FormFields lists exactly the fields of every top-level
// form, as an independent reading of the same DOM says: text fields only
// with choices off; with choices on also drop-down lists, radio groups and
// check boxes, and the fields outside forms as one more entry.

#include "page/formfiller.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QDir>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// Reads the fields from the form owner of each control, in a world of its
// own so that the page's scripts cannot interfere. Answers each form's list
// and the number of choices listed.
const char *const IndependentReading = R"JS(
((choices) => {
  const textTypes = ['text', 'password', 'email', 'tel', 'url', 'search', 'number'];
  const forms = Array.from(document.querySelectorAll('form'));
  const entries = forms.map(() => ({names: [], radios: new Set()}));
  const loose = {names: [], radios: new Set()};
  let choiceCount = 0;
  for (const el of document.querySelectorAll('input, textarea, select')) {
    const owner = forms.indexOf(el.form);
    if (owner < 0 && !choices)
      continue;
    const entry = owner < 0 ? loose : entries[owner];
    const name = el.getAttribute('name') ?? '';
    const text = el.localName === 'textarea' || textTypes.includes(el.type);
    const choice = choices && (el.localName === 'select' || el.type === 'checkbox' ||
                               (el.type === 'radio' && !entry.radios.has(name)));
    if (el.type === 'radio')
      entry.radios.add(name);
    if (text || choice)
      entry.names.push('|' + name + '|');
    if (choice)
      ++choiceCount;
  }
  if (loose.names.length)
    entries.push(loose);
  return {lists: entries.map(entry => entry.names.join(',')), choices: choiceCount};
})
)JS";

constexpr quint32 TestWorld = 7;

class Corpus : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(Corpus, FormFieldsMatchAnIndependentReading) {
    const bool choices = GetParam();
    const QDir corpus(QStringLiteral(KELVANE_CORPUS_DIR "/forms"));
    const QStringList pages = corpus.entryList({"*.html", "*.htm"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 80) << "the corpus is missing at " << corpus.path().toStdString();

    QWebEngineView view;
    Browser browser(&view);
    browser.setListing(ListingFor(choices));
    int formsSeen = 0;
    int choicesSeen = 0;
    const QString reading =
        QLatin1String(IndependentReading) + (choices ? QStringLiteral("(true)") : "(false)");
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(loadAndWait(browser, QUrl::fromLocalFile(corpus.filePath(page)), 60000));
        DocumentSnapshot snapshot = browser.documentNow();
        HtmlDocument *document = snapshot.html();
        ASSERT_NE(document, nullptr);
        const QVariantMap expected = evalInPage(&view, reading, TestWorld).toMap();
        const QVariantList lists = expected.value("lists").toList();
        ASSERT_EQ(FormCount(*document), lists.size());
        for (int f = 0; f < FormCount(*document); ++f)
            EXPECT_EQ(FormFields(*GetForm(*document, f)), lists[f].toString()) << "form " << f;
        formsSeen += FormCount(*document);
        choicesSeen += expected.value("choices").toInt();
    }
    EXPECT_GT(formsSeen, 0);
    EXPECT_EQ(choicesSeen > 0, choices);
    std::cout << "corpus: " << pages.size() << " pages, " << formsSeen << " forms, " << choicesSeen
              << " choices listed\n";
}

INSTANTIATE_TEST_SUITE_P(Choices, Corpus, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "On" : "Off"; });
