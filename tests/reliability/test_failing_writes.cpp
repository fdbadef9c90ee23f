// Saves that fail part-way (a full disk, a read-only folder) report the
// program's message, keep the old file whole and leave nothing behind.

#include "child.h"
#include "savedstate.h"
#include "support/workdir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr int SaveTimeoutMs = 240000;

struct FailingSave {
    SavedKind kind;
    qint64 fileSizeLimit; // well below the size of the file the save writes
    QString message;      // what the program reports, before the reason
};

// Every file under the working folder with its bytes.
QMap<QString, QByteArray> Snapshot() {
    QMap<QString, QByteArray> files;
    QDirIterator it(".", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files[file.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable";
    }
    return files;
}

class FailingWrite : public ::testing::TestWithParam<FailingSave> {
protected:
    FailingWrite() { QDir().mkpath("log"); }

    // The whole save of generation 1 the failing save must not disturb.
    void SaveFirstGeneration() {
        Child child(KELVANE_SAVER, {KindArgument(GetParam().kind), "1"});
        ASSERT_TRUE(child.waitForLine("saved", SaveTimeoutMs));
        ASSERT_EQ(child.wait(), 0) << child.errors().toStdString();
        before = Snapshot();
    }

    void ExpectRefusedAndKept(const QStringList &options) {
        Child child(KELVANE_SAVER, options + QStringList{KindArgument(GetParam().kind), "2"});
        EXPECT_TRUE(child.waitForLine("saved", SaveTimeoutMs)) << "the program must go on";
        EXPECT_EQ(child.wait(), 0) << child.errors().toStdString();

        const QString errors = QString::fromLocal8Bit(child.errors());
        EXPECT_TRUE(errors.startsWith("error: " + GetParam().message)) << errors.toStdString();
        EXPECT_FALSE(errors.contains("Unknown error")) << "the reason is the system's";
        EXPECT_TRUE(errors.contains(QFileInfo(TargetFile(GetParam().kind)).absoluteFilePath()))
            << errors.toStdString();
        EXPECT_EQ(Snapshot(), before) << "old file changed or a temporary file left behind";
        const std::vector<int> kept = ReadGenerations(GetParam().kind);
        EXPECT_EQ(kept, std::vector<int>(kept.size(), 1));
    }

    TempWorkDir dir;
    QMap<QString, QByteArray> before;
};

TEST_P(FailingWrite, FullDiskKeepsTheOldFile) {
    SaveFirstGeneration();
    ExpectRefusedAndKept({"--fsize-limit", QString::number(GetParam().fileSizeLimit)});
}

// The helper drops to an unprivileged user when the tests run as root, who
// would otherwise write into the folder regardless of its mode.
TEST_P(FailingWrite, ReadOnlyFolderKeepsTheOldFile) {
    SaveFirstGeneration();
    const QString target = TargetFile(GetParam().kind);
    ASSERT_EQ(::chmod(QFile::encodeName(target), 0666), 0); // only the folder refuses
    before = Snapshot();
    const QStringList folders{dir.path(), dir.file("log")};
    for (const QString &folder : folders)
        ASSERT_EQ(::chmod(QFile::encodeName(folder), 0555), 0);

    ExpectRefusedAndKept({"--as-nobody"});

    for (const QString &folder : folders)
        ::chmod(QFile::encodeName(folder), 0700);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFile, FailingWrite,
    ::testing::Values(FailingSave{SavedKind::Sites, 1000000, "Cannot save sites data. "},
                      FailingSave{SavedKind::Profiles, 1000000, "Cannot save profiles data. "},
                      FailingSave{SavedKind::Log, 20000, "Cannot save log data. "},
                      FailingSave{SavedKind::Settings, 20000, "Unable to write to "}),
    [](const auto &info) { return KindArgument(info.param.kind).toStdString(); });

} // namespace
