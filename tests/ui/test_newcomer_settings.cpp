// Where the settings file lies: beside a program in a folder the user can
// write (a portable folder), else in the user's configuration folder.

#include "global/inifile.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

QString ConfigFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kelvane";
}

} // namespace

TEST(SettingsLocation, BesideAWritableProgramElseInTheUsersConfigFolder) {
    QStandardPaths::setTestModeEnabled(true);
    TempWorkDir dir;
    QDir().mkpath("portable");
    QDir().mkpath("locked");
    QFile::setPermissions("locked", QFile::ReadOwner | QFile::ExeOwner);
    const bool lockedIsReadOnly = geteuid() != 0; // root writes everywhere

    struct Case {
        QString executable;
        QString expected;
        bool applies;
    };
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
        IniFile settings(path);
        settings.WriteInteger("log", "category", 5);
        EXPECT_EQ(settings.ReadInteger("log", "category", 0), 5) << path.toStdString();
        QFile::remove(path);
    }
    QFile::setPermissions("locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
