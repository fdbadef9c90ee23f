// Start-up as a user meets it: a whole process started cold, from exec until
// the main window has been shown and saved by the screenshot mode, then exit.
// kelvane runs as a copy in a working folder with 10,000 sites, 1,000
// profiles and a settings file beside it; the floor is an empty browser view
// in a maximised window (startup_floor), started and saved the same way. The
// screenshot mode saves 3 s after the window is shown, so both sides carry
// that wait.
#include "startup_data.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {
constexpr int ExitTimeoutMs = 120000;

// CPU time (user and system) of every child process waited for so far.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts the program in the folder once per iteration and waits for it to
// exit with code 0. Besides the wall time, "cpu_ms" counts the CPU time the
// process and the children it waited for used: less disturbed by a busy machine.
void TimeProcess(benchmark::State &state, const QString &program, const QString &folder,
                 const QStringList &arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("KELVANE_SCREENSHOT", folder + "/screenshot.png");
    environment.remove("KELVANE_SCREENSHOT_ABOUT");
    environment.insert("KELVANE_SCREENSHOT_DELAY", "0");
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        if (!process.waitForFinished(ExitTimeoutMs) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            state.SkipWithError(qPrintable(program + " did not exit with code 0"));
            process.kill();
            process.waitForFinished();
            break;
        }
    }
    state.counters["cpu_ms"] = benchmark::Counter((ChildrenCpuSeconds() - cpuBefore) * 1000,
                                                  benchmark::Counter::kAvgIterations);
}

void BM_ProcessStartUp(benchmark::State &state) {
    startup::StartUpData data;
    // The settings file is the executable's path with ".ini", so a copy of
    // kelvane in the working folder reads the one written there.
    const QString program = data.path() + "/kelvane";
    if (!QFile::copy(KELVANE_EXECUTABLE, program)) {
        state.SkipWithError("Cannot copy kelvane");
        return;
    }
    TimeProcess(state, program, data.path());
    state.counters["sites"] = startup::SiteCount;
    state.counters["profiles"] = startup::ProfileCount;
}
BENCHMARK(BM_ProcessStartUp)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProcessFloor(benchmark::State &state) {
    const QTemporaryDir folder;
    TimeProcess(state, STARTUP_FLOOR_EXECUTABLE, folder.path());
}
BENCHMARK(BM_ProcessFloor)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor with the same data: the empty browser window after one plain read
// of the two data files' bytes.
void BM_ProcessFloorReadingData(benchmark::State &state) {
    startup::StartUpData data;
    TimeProcess(state, STARTUP_FLOOR_EXECUTABLE, data.path(), {"Sites.qsf", "Profile.qpf"});
}
BENCHMARK(BM_ProcessFloorReadingData)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
