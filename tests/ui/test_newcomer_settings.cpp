// Where the settings file lies: beside a program in a folder the user can
// write (a portable folder), else in the user's configuration folder.

#include "global/inifile.h"
#include "support/workdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString ConfigFolder() {
    // Once setTestModeEnabled is on, this follows the test-mode standard paths, so the checks
    // never touch the real user's folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kelvane";
}

} // namespace

TEST(SettingsLocation, BesideAWritableProgramElseInTheUsersConfigFolder) {
    QStandardPaths::setTestModeEnabled(true);
    TempWorkDir dir;
    QDir().mkpath("portable");
    QDir().mkpath("locked");
    // Gives the owner read and enter rights only, so this program folder is not writable. The
    // write bit is restored at the end so the working folder can be removed.
    QFile::setPermissions("locked", QFile::ReadOwner | QFile::ExeOwner);
    // Permission bits do not stop root, so the locked case runs only for other users.
    const bool lockedIsReadOnly = geteuid() != 0; // root writes everywhere

    struct Case {
        QString executable;
        QString expected;
        bool applies;
    };
    // The settings name is the executable's name with its last suffix swapped for .ini, so
    // my.tool.bin gives my.tool.ini. A folder that does not exist counts as not writable.
    const Case cases[] = {
        {dir.file("portable/kelvane"), dir.file("portable/kelvane.ini"), true},
        {dir.file("portable/my.tool.bin"), dir.file("portable/my.tool.ini"), true},
        {dir.file("missing/kelvane"), ConfigFolder() + "/kelvane.ini", true},
        {dir.file("missing/my.tool.bin"), ConfigFolder() + "/my.tool.ini", true},
        {dir.file("locked/kelvane"), ConfigFolder() + "/kelvane.ini", lockedIsReadOnly},
    };
    for (const Case &c : cases) {
        if (!c.applies)
            continue;
        const QString path = SettingsPathFor(c.executable);
        EXPECT_EQ(path, c.expected) << c.executable.toStdString();
        // Writing a value and reading it back shows the chosen place can really hold settings.
        IniFile settings(path);
        settings.WriteInteger("log", "category", 5);
        EXPECT_EQ(settings.ReadInteger("log", "category", 0), 5) << path.toStdString();
        // The missing and locked cases share the config folder's kelvane.ini, so each case removes
        // its file and the next one starts clean.
        QFile::remove(path);
    }
    QFile::setPermissions("locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// An existing settings file beside a program in a read-only folder is read,
// and the changes go to the user's configuration folder; the file beside the
// program stays as it was.
TEST(SettingsLocation, AReadOnlyProgramsOwnFileIsReadAndChangesKeptPerUser) {
    // As root the locked folder would be writable, so the test reruns itself alone as uid and gid
    // 65534 through setpriv. It gets a new HOME anyone can write, so that user's config folder can
    // be created.
    if (geteuid() == 0) {
        // Root writes everywhere: the case runs again as nobody.
        if (QStandardPaths::findExecutable("setpriv").isEmpty())
            GTEST_SKIP() << "needs setpriv to run as another user";
        QTemporaryDir home;
        QFile::setPermissions(home.path(), QFile::ReadOther | QFile::WriteOther | QFile::ExeOther |
                                               QFile::ReadOwner | QFile::WriteOwner |
                                               QFile::ExeOwner);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        child.start("setpriv",
                    {"--reuid=65534", "--regid=65534", "--clear-groups",
                     QCoreApplication::applicationFilePath(),
                     QString("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name())});
        ASSERT_TRUE(child.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // A filter that matched no test would also exit with 0, so the output must show that the
        // one test passed.
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        return;
    }
    QStandardPaths::setTestModeEnabled(true);
    TempWorkDir dir;
    QDir().mkpath("locked");
    const QByteArray beside = "[log]\ncategory=3\n";
    {
        QFile file("locked/kelvane.ini");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(beside);
    }
    QFile::setPermissions("locked", QFile::ReadOwner | QFile::ExeOwner);
    const QString own = ConfigFolder() + "/kelvane.ini";
    // With no user file left over, the value 3 read below can only come from the file beside the
    // program.
    QFile::remove(own);

    const QString path = SettingsPathFor(dir.file("locked/kelvane"));
    EXPECT_EQ(path, own);
    IniFile settings(path);
    EXPECT_EQ(settings.ReadInteger("log", "category", 0), 3);
    settings.WriteInteger("log", "profile", 1);
    // A new read through the same path must see the old value from beside the program and the new
    // value written for the user.
    IniFile again(SettingsPathFor(dir.file("locked/kelvane")));
    EXPECT_EQ(again.ReadInteger("log", "category", 0), 3);
    EXPECT_EQ(again.ReadInteger("log", "profile", -1), 1) << "the user's file is kept";
    QFile file("locked/kelvane.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file beside the program must stay byte for byte as it was written.
    EXPECT_EQ(file.readAll(), beside);

    // This program's own settings: the notice names where they went, if anywhere.
    const QString notice = SettingsMovedNotice();
    // The test binary's own folder decides the result. A writable folder gives an empty notice,
    // and otherwise the notice names both the settings path and the program's folder.
    if (QFileInfo(QCoreApplication::applicationDirPath()).isWritable())
        EXPECT_EQ(notice, "");
    else
        EXPECT_TRUE(notice.contains(SettingsPath()) &&
                    notice.contains(QCoreApplication::applicationDirPath()))
            << notice.toStdString();

    QFile::setPermissions("locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(own);
}
