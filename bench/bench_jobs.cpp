// kelvane-data check over 64 small form pages from a loopback server that
// answers each request 300 ms late, as a remote site would, with 1, 2, 4 and
// 8 pages loading at once. Reports pages per second, the speed-up over one
// page at a time and the peak memory of the whole process tree (the tool and
// the engine's helper processes, sampled every 50 ms).

#include "global/datafiles.h"
#include "global/global.h"
#include "support/httpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <map>

namespace {

constexpr int PageCount = 64;
constexpr int AnswerDelayMs = 300;
constexpr int SampleMs = 50;

QByteArray FormPage(int k) {
    return QStringLiteral("<!doctype html><title>Form %1</title><form method=post>"
                          "<input name=first><input name=last><input name=email type=email>"
                          "<textarea name=about></textarea><input type=submit></form>")
        .arg(k)
        .toUtf8();
}

struct Setup {
    QTemporaryDir dir;
    HttpServer server;
    QString sitesFile;
};

// The server and the sites file, made once; nullptr when that failed.
Setup *Fixture() {
    static Setup setup;
    static const bool ready = [] {
        if (!setup.server.listen())
            return false;
        QList<TStringsite> sites;
        for (int k = 0; k < PageCount; ++k) {
            const QString path = QStringLiteral("/form%1.html").arg(k);
            setup.server.addSlowPage(path, FormPage(k), AnswerDelayMs);
            TStringsite site;
            site.url = setup.server.url(path);
            site.name = GetDomain(site.url);
            site.category = 6;
            site.field = "|first|,|last|,|email|,|about|";
            site.value = JoinList(QStringList(4, QString()));
            sites.append(site);
        }
        setup.sitesFile = setup.dir.filePath("sites.qsf");
        return SaveSitesFile(setup.sitesFile, sites).ok;
    }();
    return ready ? &setup : nullptr;
}

QList<qint64> ChildrenOf(qint64 pid) {
    QList<qint64> children;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 child = entry.toLongLong(&numeric);
        if (!numeric) // "self" and the like
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // pid (name) state ppid ...: the name may hold spaces, so start after it.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children.append(child);
    }
    return children;
}

qint64 ResidentBytes(qint64 pid) {
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * 4096;
}

// The resident memory of a process and all its descendants.
qint64 TreeResidentBytes(qint64 pid) {
    qint64 total = ResidentBytes(pid);
    for (qint64 child : ChildrenOf(pid))
        total += TreeResidentBytes(child);
    return total;
}

struct CheckRun {
    double seconds = 0;
    qint64 peakBytes = 0;
    QByteArray out;
};

CheckRun RunCheck(Setup &setup, int jobs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", setup.dir.filePath("data"));
    environment.insert("XDG_CACHE_HOME", setup.dir.filePath("cache"));
    process.setProcessEnvironment(environment);
    CheckRun run;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (process.processId() == 0)
            return; // ended
        run.peakBytes = std::max(run.peakBytes, TreeResidentBytes(process.processId()));
    });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(KELVANE_DATA_EXE,
                  {"check", "--file", setup.sitesFile, "--jobs", QString::number(jobs)});
    sampler.start(SampleMs);
    loop.exec(); // the server answers from this loop
    run.seconds = clock.elapsed() / 1000.0;
    run.out = process.readAllStandardOutput();
    return run;
}

std::map<int, double> &PagesPerSecond() {
    static std::map<int, double> rates;
    return rates;
}

void BM_CheckDelayedPages(benchmark::State &state) {
    const int jobs = int(state.range(0));
    Setup *setup = Fixture();
    if (!setup) {
        state.SkipWithError("no loopback server or sites file");
        return;
    }
    CheckRun run;
    for (auto _ : state) {
        run = RunCheck(*setup, jobs);
        state.SetIterationTime(run.seconds);
    }
    if (!run.out.contains(QByteArray::number(PageCount) + " of " + QByteArray::number(PageCount) +
                          " sites whole")) {
        state.SkipWithError("check did not find every page whole");
        return;
    }
    const double rate = PageCount / run.seconds;
    PagesPerSecond()[jobs] = rate;
    state.counters["pages_per_s"] = rate;
    state.counters["peak_MB"] = double(run.peakBytes) / (1024.0 * 1024.0);
    if (PagesPerSecond().count(1))
        state.counters["speedup"] = rate / PagesPerSecond()[1];
}

} // namespace

// One iteration each: the ratios come from the same run.
BENCHMARK(BM_CheckDelayedPages)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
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
