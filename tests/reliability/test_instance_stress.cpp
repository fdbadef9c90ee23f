// The single-instance guard under stress: many starts at the same moment
// leave exactly one instance, and that one answers a later start.

#include "child.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <vector>

namespace {

constexpr int Starts = 20;
constexpr int TimeoutMs = 120000;

class InstanceStress : public ::testing::Test {
protected:
    // The guard keys on the executable's path: a copy of our own.
    InstanceStress() : program(dir.file("guarded")) {
        QFile::copy(KELVANE_GUARDED, program);
        QFile::setPermissions(program, QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    }
    TempWorkDir dir;
    QString program;
};

TEST_F(InstanceStress, TwentyStartsAtOnceLeaveOneThatAnswersTheNext) {
    std::vector<std::unique_ptr<Child>> starts;
    for (int i = 0; i < Starts; ++i)
        starts.push_back(std::make_unique<Child>(program, QStringList()));

    Child *survivor = nullptr;
    int refused = 0;
    for (auto &start : starts) {
        ASSERT_TRUE(start->started());
        // Each start either holds the guard or ends quietly with code 0.
        if (start->waitForLine("running", TimeoutMs)) {
            EXPECT_EQ(survivor, nullptr) << "a second instance runs";
            survivor = start.get();
        } else {
            EXPECT_EQ(start->wait(), 0) << start->errors().toStdString();
            ++refused;
        }
    }
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(refused, Starts - 1);

    Child later(program, {});
    EXPECT_EQ(later.wait(), 0) << later.errors().toStdString();
    EXPECT_TRUE(survivor->waitForLine("activated", TimeoutMs));
    EXPECT_FALSE(later.lines().contains("running"));
}

// Copies at two paths working in one folder would save over each other's
// changes: the later start brings the first to the front and ends; a copy
// working in another folder runs beside it.
TEST_F(InstanceStress, OneInstancePerDataFolder) {
    const QString other = dir.file("elsewhere/guarded");
    ASSERT_TRUE(QDir().mkpath(dir.file("elsewhere")));
    ASSERT_TRUE(QFile::copy(program, other));
    Child first(program, {});
    ASSERT_TRUE(first.waitForLine("running", TimeoutMs));

    Child sameFolder(other, {});
    EXPECT_EQ(sameFolder.wait(), 0) << sameFolder.errors().toStdString();
    EXPECT_FALSE(sameFolder.lines().contains("running"));
    EXPECT_TRUE(first.waitForLine("activated", TimeoutMs));

    const QString home = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.file("elsewhere")));
    Child otherFolder(other, {});
    QDir::setCurrent(home);
    EXPECT_TRUE(otherFolder.waitForLine("running", TimeoutMs));
}

// The folder's lock lives in the folder itself: a start that keeps its
// locks and sockets in another runtime folder (another login's session)
// meets it all the same, and a lock file left by a killed instance holds
// nothing.
TEST_F(InstanceStress, TheFolderLockHoldsWhateverTheRuntimeFolder) {
    const auto startWithRuntimeFolder = [&](const QString &runtime) {
        EXPECT_TRUE(QDir().mkpath(runtime));
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ExeOwner);
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        auto child = std::make_unique<Child>(program, QStringList());
        qputenv("XDG_RUNTIME_DIR", previous);
        return child;
    };
    auto first = startWithRuntimeFolder(dir.file("runtime-a"));
    ASSERT_TRUE(first->waitForLine("running", TimeoutMs));

    auto second = startWithRuntimeFolder(dir.file("runtime-b"));
    EXPECT_FALSE(second->waitForLine("running", TimeoutMs));
    second->kill(); // one that runs after all would stay
    EXPECT_EQ(second->wait(), 0) << second->errors().toStdString();

    first->kill();
    first->wait();
    ASSERT_TRUE(QFileInfo::exists(dir.file(".kelvane.lock")));
    auto third = startWithRuntimeFolder(dir.file("runtime-b"));
    EXPECT_TRUE(third->waitForLine("running", TimeoutMs)) << "a stale lock file is no lock";
}

} // namespace
