/*
 * Loads each corpus page in a browser and takes two readings of it, without choices and with them.
 * Each reading keeps a copy of the browser's HTML document and, as an independent check, the form
 * field lists that a script computes in its own world. Pages that fail are reported as test
 * failures and left out. The rest are returned in corpus order and cached for the life of the
 * process.
 */
#include "corpusreadings.h"

#include "global/report.h"
#include "support/corpus.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <gtest/gtest.h>
#include <map>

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

// World id passed to evalInPage for IndependentReading.
constexpr quint32 TestWorld = 7;

// Sets the listing first, then snapshots the document. Returns false, leaving this slot of reading
// unset, when the snapshot holds no HTML document.
bool ReadWithChoices(Browser &browser, bool choices, CorpusReading &reading) {
    browser.setListing(ListingFor(choices));
    DocumentSnapshot snapshot = browser.documentNow();
    HtmlDocument *document = snapshot.html();
    if (!document)
        return false;
    reading.document[choices] = *document;
    // Appending "(true)" or "(false)" calls the script's arrow function at once with that flag.
    // The returned object becomes a map with lists and choices keys.
    reading.independent[choices] =
        evalInPage(browser.view(),
                   QLatin1String(IndependentReading) + (choices ? "(true)" : "(false)"), TestWorld)
            .toMap();
    return true;
}

QList<CorpusReading> ReadCorpus() {
    const QStringList pages = CorpusPages();
    QStringList addresses;
    for (const QString &page : pages)
        addresses.append(CorpusUrl(page).toString());
    std::map<qsizetype, CorpusReading> read; // in page order, whatever order they load in
    ReadPages(addresses, [&](qsizetype index, Browser &browser) {
        CorpusReading reading{pages[index], {}, {}};
        try {
            // Because of the short-circuit, the choices reading runs only if the first one found a
            // document, and the page is kept only when both did.
            if (ReadWithChoices(browser, false, reading) && ReadWithChoices(browser, true, reading))
                read.emplace(index, std::move(reading));
            else
                ADD_FAILURE() << pages[index].toStdString() << ": no HTML document";
        } catch (const KelvaneError &error) {
            // Only KelvaneError is caught here, so the failure is reported and the page is
            // skipped.
            ADD_FAILURE() << pages[index].toStdString() << ": " << error.message().toStdString();
        }
    });
    QList<CorpusReading> readings;
    for (auto &[index, reading] : read)
        readings.append(std::move(reading));
    return readings;
}

} // namespace

const QList<CorpusReading> &CorpusReadings() {
    // Initialized once, on the first call, so the corpus is read and any failures are reported
    // only then. Later calls share the same list.
    static const QList<CorpusReading> readings = ReadCorpus();
    return readings;
}
