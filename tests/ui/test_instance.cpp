// The single-instance guard, on copies of the real program: each test copies
// the executable into its own folder, so its lock and socket are its own.
#include "app/checkprevious.h"
#include "global/version.h"
#include "support/runprocess.h"
#include "support/waiting.h"
#include "support/workdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// Upper limits, in milliseconds, for a copy of the program to start and to end.
constexpr int StartTimeoutMs = 60000;
constexpr int ExitTimeoutMs = 30000;

class Instance : public ::testing::Test {
protected:
    void SetUp() override { executable = CopyProgram("bin"); }

    // Copies still running are killed and reaped, so no process outlives the test and its folder.
    void TearDown() override {
        for (auto &process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(ExitTimeoutMs);
            }
        }
    }

    // Copies the built executable to folder/kelvane inside the temporary folder. The instance key
    // follows the executable's path, so copies in different folders get different keys, as the
    // InstanceKey test shows.
    QString CopyProgram(const QString &folder) {
        const QString copy = dir.file(folder + "/kelvane");
        EXPECT_TRUE(QDir().mkpath(dir.file(folder)));
        EXPECT_TRUE(QFile::copy(KELVANE_EXECUTABLE, copy));
        return copy;
    }

    QProcess *Start(const QString &program, const QString &folder = {}) {
        auto process = std::make_unique<QProcess>();
        // The offscreen platform lets the copy run without a display, and the second variable
        // turns off the Qt WebEngine sandbox.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
        process->setProcessEnvironment(environment);
        // The working folder defaults to the temporary folder itself, not to the folder holding
        // the copy.
        process->setWorkingDirectory(folder.isEmpty() ? dir.path() : folder);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, {});
        EXPECT_TRUE(process->waitForStarted(StartTimeoutMs));
        // The fixture owns every process so that TearDown can kill it; callers get a plain pointer
        // that stays valid until the test ends.
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    static QString ServerOf(const QString &program) {
        // The server name comes from the key of the given program path, so it depends on which
        // copy is asked.
        return InstanceServerName(InstanceKey(program), 0);
    }

    // True once the instance answers on its socket (it then holds the guard).
    static bool WaitUntilListening(const QString &program, QProcess *process) {
        QElapsedTimer waited;
        waited.start();
        // Each round tries to connect for up to 200 ms and then sleeps 50 ms; it gives up once the
        // process has ended or StartTimeoutMs has passed.
        while (waited.elapsed() < StartTimeoutMs && process->state() == QProcess::Running) {
            QLocalSocket probe;
            probe.connectToServer(ServerOf(program));
            if (probe.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static bool EndsWithCodeZero(QProcess *process) {
        // A crash or a kill counts as an abnormal exit and fails this check even when its code is
        // zero.
        return process->waitForFinished(ExitTimeoutMs) &&
               process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    }

    // Whether the process is still there once it had the time to end.
    static bool StillRuns(QProcess *process) {
        // waitForFinished returns early if the process ends, so a copy that exits within
        // NothingHappensMs is reported as gone.
        process->waitForFinished(NothingHappensMs);
        return process->state() == QProcess::Running;
    }

    TempWorkDir dir;
    QString executable;
    std::vector<std::unique_ptr<QProcess>> processes;
};
} // namespace

TEST(Version, KelvaneVersionPrintsTheBuildsVersionWithoutAWindow) {
    // Runs the built executable directly; stdout must hold the name, the version and one newline,
    // with exit code 0.
    const ProcessOutcome run = RunProcess(KELVANE_EXECUTABLE, {"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("Kelvane ") + KelvaneVersion() + "\n");
}

TEST(InstanceKey, FollowsTheExecutablePath) {
    // The same path gives the same key, and different folders give different keys and server
    // names; a key's lock path must also differ from its server name.
    EXPECT_EQ(InstanceKey("/opt/a/kelvane"), InstanceKey("/opt/a/kelvane"));
    EXPECT_NE(InstanceKey("/opt/a/kelvane"), InstanceKey("/opt/b/kelvane"));
    EXPECT_NE(InstanceServerName(InstanceKey("/opt/a/kelvane"), 0),
              InstanceServerName(InstanceKey("/opt/b/kelvane"), 0));
    EXPECT_NE(InstanceLockPath(InstanceKey("/opt/a/kelvane"), 0),
              InstanceServerName(InstanceKey("/opt/a/kelvane"), 0));
}

// Inside one process: the first call registers, the second finds it and asks
// it to come to the front; only the exact request counts.
TEST(Guard, LaterStartAsksTheRunningInstanceToComeToTheFront) {
    InstanceWindow window;
    QSignalSpy activations(&window, &InstanceWindow::activationRequested);
    // The first call returns false because no earlier instance exists, so from here on this
    // process holds the guard and listens.
    ASSERT_FALSE(CheckPreviousInstance(&window, 1));
    const QString server =
        InstanceServerName(InstanceKey(QCoreApplication::applicationFilePath()), 0);

    // None of these is exactly the activation request: one lacks the newline, one is a different
    // word, one is too long, and one is followed by more lines.
    for (const QByteArray &garbage : {QByteArray("activate"), QByteArray("raise\n"),
                                      QByteArray(200, 'a'), QByteArray("activate\nmore\n")}) {
        QLocalSocket socket;
        socket.connectToServer(server);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(garbage);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }
    // Gives the event loop time, so that any message wrongly accepted would have been signalled
    // before the count is read.
    GiveItTimeToHappen();
    EXPECT_EQ(activations.count(), 0);

    InstanceWindow later;
    // The second call finds the listener, sends the request and returns true, and the first window
    // then signals exactly once.
    EXPECT_TRUE(CheckPreviousInstance(&later, 1));
    EXPECT_TRUE(WaitFor([&activations] { return activations.count() == 1; }, 5000));
}

TEST_F(Instance, SecondStartEndsWithCodeZeroWhileTheFirstRuns) {
    QProcess *first = Start(executable);
    // Waiting until the first copy listens ensures that it holds the guard before the second copy
    // starts.
    ASSERT_TRUE(WaitUntilListening(executable, first));

    QProcess *second = Start(executable);

    EXPECT_TRUE(EndsWithCodeZero(second));
    EXPECT_TRUE(StillRuns(first));
}

TEST_F(Instance, GarbageOnTheSocketIsIgnored) {
    QProcess *first = Start(executable);
    ASSERT_TRUE(WaitUntilListening(executable, first));
    // Empty, incomplete, newline-only, a large block of 0xff bytes, a repeated request and zero
    // bytes: none of these may end the first copy or stop it from turning away the next start.
    const QByteArray messages[] = {QByteArray(),
                                   QByteArray("activate"),
                                   QByteArray("\n"),
                                   QByteArray(100000, '\xff'),
                                   QByteArray("activate\nactivate\n"),
                                   QByteArray("\0\0\0\n", 4)};
    for (const QByteArray &message : messages) {
        QLocalSocket socket;
        socket.connectToServer(ServerOf(executable));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        socket.waitForBytesWritten(1000);
        socket.disconnectFromServer();
    }

    EXPECT_TRUE(StillRuns(first));
    QProcess *second = Start(executable);
    EXPECT_TRUE(EndsWithCodeZero(second));
    EXPECT_TRUE(StillRuns(first));
}

TEST_F(Instance, StartsAgainAfterTheFirstWasKilled) {
    QProcess *first = Start(executable);
    ASSERT_TRUE(WaitUntilListening(executable, first));
    ::kill(pid_t(first->processId()), SIGKILL);
    ASSERT_TRUE(first->waitForFinished(ExitTimeoutMs));

    QProcess *next = Start(executable);

    EXPECT_TRUE(WaitUntilListening(executable, next));
    EXPECT_TRUE(StillRuns(next));
}

TEST_F(Instance, TenSimultaneousStartsLeaveOne) {
    std::vector<QProcess *> started;
    // All ten start at once, without waiting for any of them to listen, so they race for the
    // guard.
    for (int i = 0; i < 10; ++i)
        started.push_back(Start(executable));

    QElapsedTimer waited;
    waited.start();
    auto running = [&started] {
        return int(std::count_if(started.begin(), started.end(), [](QProcess *process) {
            return process->state() != QProcess::NotRunning;
        }));
    };
    // Polls each process for 20 ms in turn until at most one is still running or ExitTimeoutMs has
    // passed.
    while (running() > 1 && waited.elapsed() < ExitTimeoutMs)
        for (QProcess *process : started)
            process->waitForFinished(20);

    ASSERT_EQ(running(), 1);
    EXPECT_TRUE(StillRuns(*std::find_if(started.begin(), started.end(), [](QProcess *process) {
        return process->state() != QProcess::NotRunning;
    })));
    // Every copy that ended must have exited normally with code 0, as a turned-away start does.
    for (QProcess *process : started)
        if (process->state() == QProcess::NotRunning) {
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process->exitCode(), 0);
        }
}

TEST_F(Instance, StopSignalClosesTheWindowAndSavesTheSettings) {
    // The settings file sits beside the copied executable in bin, not in the working folder.
    const QString settings = dir.file("bin/kelvane.ini");
    // Both SIGTERM and SIGINT must end the copy with code 0 and leave the settings written; the
    // file is removed first, so finding it proves this run wrote it.
    for (int stop : {SIGTERM, SIGINT}) {
        QFile::remove(settings);
        QProcess *running = Start(executable);
        ASSERT_TRUE(WaitUntilListening(executable, running));

        ::kill(pid_t(running->processId()), stop);

        EXPECT_TRUE(EndsWithCodeZero(running)) << stop;
        QFile written(settings);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << stop;
        EXPECT_TRUE(written.readAll().contains("sitenumber=-1")) << stop;
    }
}

// Each copy works in its own folder: both run.
TEST_F(Instance, CopiesInOtherFoldersRunSideBySide) {
    const QString other = CopyProgram("other");
    QProcess *first = Start(executable);
    ASSERT_TRUE(WaitUntilListening(executable, first));

    // Both copies must answer on their own servers, which proves that each holds its own guard.
    QProcess *second = Start(other, dir.file("other"));

    EXPECT_TRUE(WaitUntilListening(other, second));
    EXPECT_TRUE(StillRuns(first));
    EXPECT_TRUE(StillRuns(second));
}

// Two copies on one data folder would save over each other's changes.
TEST_F(Instance, CopyElsewhereOnTheSameFolderEndsWithCodeZero) {
    const QString other = CopyProgram("other");
    QProcess *first = Start(executable);
    ASSERT_TRUE(WaitUntilListening(executable, first));

    // The second copy starts in the default working folder, the same one the first uses, so it
    // must give way with code 0 even though its path and key differ.
    QProcess *second = Start(other);

    EXPECT_TRUE(EndsWithCodeZero(second));
    EXPECT_TRUE(StillRuns(first));
}
