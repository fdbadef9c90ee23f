// Fill on a page of 20 forms with 25 fields each: from the command to the
// last value written, against the floor of one script call that writes the
// same values directly. Two pages: text fields only, and one where 5 of each
// form's fields are drop-down lists of 200 options. And the suggestions for
// all the fields of the first page.

#include "global/global.h"
#include "page/formfiller.h"
#include "web/browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int FormsOnPage = 20;
constexpr int FieldsPerForm = 25;
constexpr int ChoiceEvery = 5; // every fifth field of the choices page
constexpr int OptionsPerChoice = 200;
constexpr int PickedOption = 150;

enum class Page { Text, Choices };

QString fieldName(int i) {
    return QStringLiteral("field%1").arg(i);
}

bool isChoice(Page page, int i) {
    return page == Page::Choices && i % ChoiceEvery == ChoiceEvery - 1;
}

// A drop-down's value names its option by text, without regard to case, as
// a profile's Country does.
QString siteValue(int i) {
    if (i % ChoiceEvery == ChoiceEvery - 1)
        return QStringLiteral("option %1").arg(PickedOption);
    return i % 2 ? QStringLiteral("First Name") : QStringLiteral("Literal %1").arg(i);
}

void writeField(QTextStream &out, Page page, int i) {
    if (!isChoice(page, i)) {
        out << "<input type='text' name='" << fieldName(i) << "'>";
        return;
    }
    out << "<select name='" << fieldName(i) << "'>";
    for (int k = 0; k < OptionsPerChoice; ++k)
        out << "<option value='v" << k << "'>Option " << k << "</option>";
    out << "</select>";
}

QString writePage(const QTemporaryDir &dir, Page page) {
    const QString path = dir.filePath("forms.html");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>\n";
    for (int f = 0; f < FormsOnPage; ++f) {
        out << "<form name='form" << f << "'>";
        for (int i = 0; i < FieldsPerForm; ++i)
            writeField(out, page, i);
        out << "</form>\n";
    }
    out << "</body></html>\n";
    return path;
}

void defineSiteAndProfile() {
    TStringprofile profile;
    profile.profilename = "Bench";
    profile.firstname = "Ann";
    profile.email = "ann@example.org";
    Profiles = {profile};
    QStringList fields;
    QStringList values;
    for (int i = 0; i < FieldsPerForm; ++i) {
        fields.append(fieldName(i));
        values.append(siteValue(i));
    }
    TStringsite site;
    site.field = JoinList(fields);
    site.value = JoinList(values);
    Sites = {site};
}

struct Engine {
    QTemporaryDir dir;
    QWebEngineView view;
    Browser browser{&view};

    explicit Engine(Page page) {
        browser.setListing(Listing::WithChoices);
        // KELVANE_BENCH_NO_WATCHER=1: the page runs without the watcher for
        // fields that come late, to measure what the watcher costs.
        if (qEnvironmentVariableIsSet("KELVANE_BENCH_NO_WATCHER"))
            for (const QWebEngineScript &script :
                 view.page()->scripts().find(QStringLiteral("kelvane-field-watcher")))
                view.page()->scripts().remove(script);
        bool loaded = false;
        QObject::connect(&browser, &Browser::documentComplete,
                         [&](bool topLevel, const QString &, bool) { loaded |= topLevel; });
        browser.Navigate(QUrl::fromLocalFile(writePage(dir, page)).toString());
        waitFor([&] { return loaded; });
        // The first script call on a freshly loaded page waits for the
        // engine's first pass over it; the figures are for the pages after.
        QElapsedTimer first;
        first.start();
        browser.documentNow();
        std::fprintf(stderr, "first read of the %s page: %lld ms\n",
                     page == Page::Text ? "text" : "choices", first.elapsed());
    }

    // Sleeps until the next event: with a time limit processEvents would
    // spin, taking a core from the page being measured.
    static void waitFor(const std::function<bool()> &done) {
        QEventLoop loop;
        while (!done())
            loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
};

// They live between QApplication's birth and death.
Engine *textEngine = nullptr;
Engine *choicesEngine = nullptr;

Engine &engine(Page page) {
    return page == Page::Text ? *textEngine : *choicesEngine;
}

// What Fill reads, as the main window's Fill asks for it: no facts for
// suggestions, the options of the site's own lists only.
SnapshotReading FillReading() {
    return {false, SplitList(Sites.at(0).field)};
}

void BM_FillCommand(benchmark::State &state, Page page) {
    Engine &e = engine(page);
    int written = 0;
    for (auto _ : state) {
        bool done = false;
        e.browser.takeDocument(
            [&](DocumentSnapshot &snapshot) {
                HtmlDocument *document = snapshot.html();
                FillForms(document, 0, 0);
                e.browser.apply(*document, [&](const WriteOutcome &outcome) {
                    written = outcome.total();
                    done = true;
                });
            },
            FillReading());
        Engine::waitFor([&] { return done; });
    }
    if (written != FormsOnPage * FieldsPerForm)
        state.SkipWithError("not every field was written");
}

// The two halves of the command: reading the page, and applying a plan.
void BM_Snapshot(benchmark::State &state, Page page) {
    Engine &e = engine(page);
    for (auto _ : state) {
        bool done = false;
        e.browser.takeDocument([&](DocumentSnapshot &) { done = true; }, FillReading());
        Engine::waitFor([&] { return done; });
    }
}

void BM_ApplyPlan(benchmark::State &state, Page page) {
    Engine &e = engine(page);
    DocumentSnapshot snapshot = e.browser.documentNow();
    HtmlDocument *document = snapshot.html();
    FillForms(document, 0, 0);
    for (auto _ : state) {
        bool done = false;
        e.browser.apply(*document, [&](const WriteOutcome &) { done = true; });
        Engine::waitFor([&] { return done; });
    }
}

// Suggesting a variable for every field of the same 500-field page, from
// the page's own snapshot with the labels, placeholders and names of real
// forms put into its facts (the bench page itself has none).
void BM_SuggestAllFields(benchmark::State &state) {
    static const char *const Labels[] = {"First Name:",
                                         "Last Name:",
                                         "E-mail Address",
                                         "Street address",
                                         "Address line 2",
                                         "City",
                                         "State/Province",
                                         "ZIP / Postal code",
                                         "Country",
                                         "Phone number",
                                         "Company name (optional)",
                                         "Password",
                                         "Confirm password",
                                         "Card number",
                                         "Expiration month",
                                         "Security code",
                                         "Date of birth",
                                         "Vorname",
                                         "Nachname",
                                         "Straße und Hausnummer",
                                         "Postleitzahl",
                                         "Téléphone",
                                         "Ville",
                                         "Dirección",
                                         "Website"};
    static const char *const Names[] = {"billFirstName", "ctl00$Main$txtLastName",
                                        "user.email",    "address1",
                                        "address2",      "city",
                                        "state",         "zip",
                                        "country",       "phone"};
    Engine &e = engine(Page::Text);
    DocumentSnapshot snapshot = e.browser.documentNow();
    HtmlDocument document = *snapshot.html();
    int n = 0;
    for (HtmlForm &form : document.forms)
        for (HtmlElement &element : form.elements) {
            element.label = QString::fromUtf8(Labels[n % std::size(Labels)]);
            element.name = QString::fromUtf8(Names[n % std::size(Names)]);
            element.placeholder = n % 3 ? QString() : QStringLiteral("e.g. something");
            ++n;
        }
    qsizetype suggested = 0;
    for (auto _ : state)
        for (const HtmlForm &form : document.forms)
            suggested += ElementSuggestions(form).size();
    if (n != FormsOnPage * FieldsPerForm)
        state.SkipWithError("the page does not have 500 fields");
    benchmark::DoNotOptimize(suggested);
}
BENCHMARK(BM_SuggestAllFields)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor: one script call writing the same values straight into the
// fields (a drop-down by its option's value); with argument 1 it also sends
// each field's input and change events.
void BM_DirectScriptFloor(benchmark::State &state, Page page) {
    Engine &e = engine(page);
    QJsonArray values;
    for (int i = 0; i < FieldsPerForm; ++i)
        values.append(isChoice(page, i)              ? QStringLiteral("v%1").arg(PickedOption)
                      : siteValue(i) == "First Name" ? QStringLiteral("Ann")
                                                     : siteValue(i));
    QString script =
        QStringLiteral("((values) => { for (const form of document.forms) "
                       "values.forEach((v, i) => { form.elements[i].value = v; }); })(") +
        QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)) + ")";
    if (state.range(0))
        script.replace("form.elements[i].value = v;",
                       "const el = form.elements[i]; el.value = v; "
                       "el.dispatchEvent(new Event('input', {bubbles: true})); "
                       "el.dispatchEvent(new Event('change', {bubbles: true}));");
    for (auto _ : state) {
        bool done = false;
        e.view.page()->runJavaScript(script, 0, [&](const QVariant &) { done = true; });
        Engine::waitFor([&] { return done; });
    }
}

#define PAGE_BENCHMARKS(page, name)                                                                \
    BENCHMARK_CAPTURE(BM_FillCommand, name, page)->Unit(benchmark::kMillisecond)->UseRealTime();   \
    BENCHMARK_CAPTURE(BM_Snapshot, name, page)->Unit(benchmark::kMillisecond)->UseRealTime();      \
    BENCHMARK_CAPTURE(BM_ApplyPlan, name, page)->Unit(benchmark::kMillisecond)->UseRealTime();     \
    BENCHMARK_CAPTURE(BM_DirectScriptFloor, name, page)                                            \
        ->Arg(0)                                                                                   \
        ->Arg(1)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime();

PAGE_BENCHMARKS(Page::Text, text)
PAGE_BENCHMARKS(Page::Choices, choices)

} // namespace

int main(int argc, char **argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    defineSiteAndProfile();
    textEngine = new Engine(Page::Text);
    choicesEngine = new Engine(Page::Choices);
    benchmark::RunSpecifiedBenchmarks();
    delete choicesEngine;
    delete textEngine;
    benchmark::Shutdown();
    return 0;
}
