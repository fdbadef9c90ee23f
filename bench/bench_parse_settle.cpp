// kelvane-data parse over the form corpus as a user runs it (one process,
// four pages at once), with the default settling against --settle 0 in the
// same run: what waiting for late fields costs on pages that have none or
// few. The ratio of the two is the figure to read.

#include "corpus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int ExitTimeoutMs = 600000;

// The wall time of one parse of the whole corpus; nullopt when it failed.
std::optional<double> ParseSeconds(const QTemporaryDir &home, const QStringList &options) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(KELVANE_DATA_EXE, QStringList{"parse", "--jobs", "4"} + options + CorpusUrls());
    if (!process.waitForFinished(ExitTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return clock.elapsed() / 1000.0;
}

double &NoSettleSeconds() {
    static double seconds = 0;
    return seconds;
}

// Arg 0: --settle 0; arg 1: the default settling.
void BM_ParseCorpusProcess(benchmark::State &state) {
    const bool settle = state.range(0) != 0;
    static QTemporaryDir home;
    const QStringList options = settle ? QStringList() : QStringList{"--settle", "0"};
    double seconds = 0;
    for (auto _ : state) {
        const std::optional<double> run = ParseSeconds(home, options);
        if (!run) {
            state.SkipWithError("kelvane-data parse did not finish");
            return;
        }
        seconds = *run;
        state.SetIterationTime(seconds);
    }
    if (!settle)
        NoSettleSeconds() = seconds;
    else if (NoSettleSeconds() > 0)
        state.counters["ratio"] = seconds / NoSettleSeconds();
}

} // namespace

// --settle 0 first: the default run reports its ratio to it.
BENCHMARK(BM_ParseCorpusProcess)
    ->ArgName("settle")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
