// kelvane-data parse, per page of the form corpus: load, read the forms and
// build the site definition, against the floor of the engine loading the
// same pages with no script call at all.

#include "corpus.h"
#include "page/sitedefinition.h"
#include "web/pageloader.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

// The load and the read, without the settling time parse waits on top (a
// fixed pause that would only hide them).
constexpr PageWait Wait{60000, 0};

const QStringList &Urls() {
    static const QStringList urls = CorpusUrls();
    return urls;
}

void WaitFor(const std::function<bool()> &done) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(Wait.timeoutMs);
    QEventLoop loop;
    while (!done() && deadline.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void ReportPerPage(benchmark::State &state) {
    state.counters["per_page"] =
        benchmark::Counter(double(Urls().size()), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// One pass over the corpus per iteration, as "kelvane-data parse" does it.
void BM_ParseCorpus(benchmark::State &state) {
    PageLoader loader;
    qsizetype fields = 0;
    for (auto _ : state) {
        for (const QString &url : Urls()) {
            PageLoad page = loader.load(url, Wait);
            HtmlDocument *document = page.html();
            if (!document) {
                state.SkipWithError(qPrintable(url + ": " + page.failure));
                return;
            }
            fields += SiteFromPage(url, *document, 6, true).field.size();
        }
    }
    benchmark::DoNotOptimize(fields);
    ReportPerPage(state);
}

// What parse adds to a load, timed alone because it is small beside the
// load's own spread: reading a loaded page's forms and building its site
// definition.
void BM_ReadAndBuild(benchmark::State &state) {
    PageLoader loader;
    qsizetype fields = 0;
    for (auto _ : state) {
        for (const QString &url : Urls()) {
            state.PauseTiming();
            loader.load(url, Wait);
            state.ResumeTiming();
            DocumentSnapshot snapshot = loader.browser().documentNow();
            fields += SiteFromPage(url, *snapshot.html(), 6, true).field.size();
        }
    }
    benchmark::DoNotOptimize(fields);
    ReportPerPage(state);
}

// The floor: the same engine and profile load each page; nothing is read.
void BM_LoadOnlyFloor(benchmark::State &state) {
    QWebEnginePage page(Browser::profile());
    bool finished = false;
    QObject::connect(&page, &QWebEnginePage::loadFinished, [&] { finished = true; });
    for (auto _ : state) {
        for (const QString &url : Urls()) {
            finished = false;
            page.load(QUrl(url));
            WaitFor([&] { return finished; });
        }
    }
    ReportPerPage(state);
}

// Both measure warm: the files are read and the engine's processes started.
void WarmUp() {
    PageLoader loader;
    for (const QString &url : Urls())
        loader.load(url, Wait);
}

BENCHMARK(BM_LoadOnlyFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ParseCorpus)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadAndBuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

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
    QLoggingCategory::setFilterRules(QStringLiteral("js=false"));
    if (Urls().isEmpty()) {
        std::fprintf(stderr, "no corpus at %s\n", KELVANE_CORPUS_DIR "/forms");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    WarmUp();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
