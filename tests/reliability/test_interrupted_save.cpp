// A save killed at any moment leaves the file whole: the old generation or
// the new one, never a mix, never a torn record. For the settings file, where
// every value is its own save, each key is old or new and the new ones are
// exactly those written before the kill.

#include "child.h"
#include "savedstate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <time.h>
#include <tuple>

namespace {

constexpr int KillPoints = 56;
constexpr int StartTimeoutMs = 60000;
constexpr int SaveTimeoutMs = 240000;

void SleepNanoseconds(qint64 nanoseconds) {
    timespec wait{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
    while (::nanosleep(&wait, &wait) != 0) {
    }
}

// True when `after` is `before` with its first j units set to `generation`.
bool IsPrefixUpdate(const std::vector<int> &before, const std::vector<int> &after, int generation,
                    size_t &updated) {
    if (before.size() != after.size())
        return false;
    updated = 0;
    while (updated < after.size() && after[updated] == generation)
        ++updated;
    for (size_t i = updated; i < after.size(); ++i)
        if (after[i] != before[i])
            return false;
    return true;
}

std::string Describe(const std::vector<int> &generations) {
    std::string text;
    for (int generation : generations)
        text += std::to_string(generation) + ' ';
    return text;
}

// Temporary files a killed save left beside its target; removed so that a
// few dozen of them do not fill the disk.
int RemoveLeftovers(const QString &target) {
    const QFileInfo info(target);
    QDir folder = info.absoluteDir();
    int removed = 0;
    for (const QString &name : folder.entryList({info.fileName() + ".*"}, QDir::Files))
        removed += folder.remove(name) ? 1 : 0;
    return removed;
}

// A kill stops a process, not the machine, so the disk's own durability is
// not under test: the folder lives in memory where there is such a folder,
// and fifty saves of 28 MB do not queue behind a busy disk.
class MemoryWorkDir {
public:
    MemoryWorkDir() { QDir::setCurrent(dir_.path()); }
    ~MemoryWorkDir() { QDir::setCurrent(previous_); }

private:
    QString previous_ = QDir::currentPath();
    QTemporaryDir dir_{QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/kelvane-XXXXXX")
                                                 : QDir::tempPath() + "/kelvane-XXXXXX"};
};

// The kill points of a file are taken in parts, each a test of its own that
// starts from a whole save: part p takes every KillParts-th point from p, so
// each part spreads its kills over the whole save as all of them do.
constexpr int KillParts = 2;

class InterruptedSave : public ::testing::TestWithParam<std::tuple<SavedKind, int>> {
protected:
    InterruptedSave() { QDir().mkpath("log"); }

    static SavedKind Kind() { return std::get<0>(GetParam()); }
    static int Part() { return std::get<1>(GetParam()); }

    QStringList Arguments(int generation) const {
        return {KindArgument(Kind()), QString::number(generation)};
    }

    // Runs one whole save; the nanoseconds between "ready" and "saved".
    qint64 TimedSave(int generation) {
        Child child(KELVANE_SAVER, Arguments(generation));
        EXPECT_TRUE(child.waitForLine("ready", StartTimeoutMs));
        QElapsedTimer timer;
        timer.start();
        EXPECT_TRUE(child.waitForLine("saved", SaveTimeoutMs));
        const qint64 elapsed = timer.nsecsElapsed();
        EXPECT_EQ(child.wait(), 0) << child.errors().toStdString();
        return elapsed;
    }

    MemoryWorkDir dir;
};

TEST_P(InterruptedSave, KilledAnywhereLeavesOldOrNewWhole) {
    const qint64 duration = TimedSave(1);
    std::vector<int> state = ReadGenerations(Kind());
    ASSERT_EQ(state, std::vector<int>(state.size(), 1));

    int kills = 0, killedDuringSave = 0, keptOld = 0, keptNew = 0, leftovers = 0;
    for (int point = Part(); point < KillPoints; point += KillParts) {
        ++kills;
        const int generation = point + 2;
        // Spread over the measured save and a half beyond it.
        const qint64 delay = duration * point * 3 / (2 * (KillPoints - 1));
        Child child(KELVANE_SAVER, Arguments(generation));
        ASSERT_TRUE(child.waitForLine("ready", StartTimeoutMs));
        SleepNanoseconds(delay);
        child.kill();
        child.wait();
        killedDuringSave += child.lines().contains("saved") ? 0 : 1;

        const std::vector<int> after = ReadGenerations(Kind());
        size_t updated = 0;
        ASSERT_TRUE(IsPrefixUpdate(state, after, generation, updated))
            << "kill point " << point << " (" << delay
            << " ns after the start)\n before: " << Describe(state)
            << "\n after:  " << Describe(after);
        keptOld += updated == 0 ? 1 : 0;
        keptNew += updated == after.size() ? 1 : 0;
        state = after;
        leftovers += RemoveLeftovers(TargetFile(Kind()));
    }
    std::printf("%s: save %.1f ms; %d kills, %d during the save; old kept %d, new kept %d, "
                "partly updated %d; temporary files left by the kills %d\n",
                qPrintable(KindArgument(Kind())), duration / 1e6, kills, killedDuringSave, keptOld,
                keptNew, kills - keptOld - keptNew, leftovers);
    EXPECT_GT(killedDuringSave, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFile, InterruptedSave,
                         ::testing::Combine(::testing::Values(SavedKind::Sites, SavedKind::Profiles,
                                                              SavedKind::Log, SavedKind::Settings),
                                            ::testing::Range(0, KillParts)),
                         [](const auto &info) {
                             return QStringLiteral("%1_part%2")
                                 .arg(KindArgument(std::get<0>(info.param)))
                                 .arg(std::get<1>(info.param) + 1)
                                 .toStdString();
                         });

} // namespace
