// Real-world pages: FormFields lists exactly the fillable fields of every
// top-level form, as an independent reading of the same DOM says.

#include "support/webtest.h"
#include "web/browser.h"
#include "web/formfiller.h"

#include <QDir>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Reads the fields from the form owner of each control, in a world of its
// own so that the page's scripts cannot interfere.
const char *const IndependentReading = R"JS(
(() => {
  const textTypes = ['text', 'password', 'email', 'tel', 'url', 'search', 'number'];
  const forms = Array.from(document.querySelectorAll('form'));
  const lists = forms.map(() => []);
  for (const el of document.querySelectorAll('input, textarea')) {
    const owner = forms.indexOf(el.form);
    if (owner < 0)
      continue;
    if (el.localName === 'textarea' || textTypes.includes(el.type))
      lists[owner].push('|' + (el.getAttribute('name') ?? '') + '|');
  }
  return lists.map(list => list.join(','));
})()
)JS";

constexpr quint32 TestWorld = 7;

} // namespace

TEST(Corpus, FormFieldsMatchAnIndependentReading) {
    const QDir corpus(QStringLiteral(KELVANE_CORPUS_DIR "/forms"));
    const QStringList pages = corpus.entryList({"*.html", "*.htm"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 80) << "the corpus is missing at " << corpus.path().toStdString();

    QWebEngineView view;
    Browser browser(&view);
    int formsSeen = 0;
    for (const QString &page : pages) {
        SCOPED_TRACE(page.toStdString());
        ASSERT_TRUE(loadAndWait(browser, QUrl::fromLocalFile(corpus.filePath(page)), 60000));
        DocumentSnapshot snapshot = browser.documentNow();
        HtmlDocument *document = snapshot.html();
        ASSERT_NE(document, nullptr);
        const QVariantList expected = evalInPage(&view, IndependentReading, TestWorld).toList();
        ASSERT_EQ(FormCount(*document), expected.size());
        for (int f = 0; f < FormCount(*document); ++f)
            EXPECT_EQ(FormFields(*GetForm(*document, f)), expected[f].toString()) << "form " << f;
        formsSeen += FormCount(*document);
    }
    EXPECT_GT(formsSeen, 0);
}
