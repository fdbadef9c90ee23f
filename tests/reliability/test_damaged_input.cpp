// Damaged files load as far as they are whole or with a clear message, and
// never make the program read outside a field (these run under ASan too).

#include "global/codepage.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// KELVANE_FIXTURES_DIR is a string literal, so the folder path is joined to "/damaged/" at compile
// time and only the name is added at run time.
QString Damaged(const QString &name) {
    return QStringLiteral(KELVANE_FIXTURES_DIR "/damaged/") + name;
}

// Parent folders are made first so targets such as "log/Ann.txt" can be copied. Owner read and
// write are set so the later save and settings write can replace the copy, whatever mode the
// fixture had. The ASSERT returns only from this helper.
void CopyFixture(const QString &name, const QString &to) {
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(Damaged(name), to)) << name.toStdString();
    QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// An unreadable or missing file yields an empty array, so the later contains checks fail instead
// of throwing.
QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TStringsite WholeSite(const QString &name, int category) {
    TStringsite site;
    site.name = name;
    site.url = "http://" + name.toLower() + ".example/";
    site.category = category;
    site.submitted = 40000;
    site.period = 7;
    site.field = "|name|";
    site.value = "|First Name|";
    site.login = true;
    site.userfield = "user";
    site.passfield = "pass";
    site.username = "ann";
    site.password = "secret";
    return site;
}

// Every length byte says 255: each text holds its field's bytes and no more.
TStringsite OverlongSite(int category) {
    TStringsite site;
    // Each count is the width the load must cut that text to; submitted keeps its default here,
    // unlike WholeSite.
    site.name = QString(50, 'Z');
    site.url = QString(510, 'Z');
    site.category = category;
    site.period = 7;
    site.field = QString(510, 'Z');
    site.value = QString(1020, 'Z');
    site.login = true;
    site.loginurl = QString(510, 'Z');
    site.userfield = QString(50, 'Z');
    site.passfield = QString(50, 'Z');
    site.username = QString(30, 'Z');
    site.password = QString(30, 'Z');
    return site;
}

// The destructor empties the global Sites and Profiles so the next test starts without this one's
// records.
class DamagedInput : public ::testing::Test {
protected:
    ~DamagedInput() override {
        Sites.clear();
        Profiles.clear();
    }
    TempWorkDir dir;
    RecordingReporter reporter;
};

TEST_F(DamagedInput, LengthBytesBeyondTheirFieldsAreCutToTheField) {
    CopyFixture("sites-overlong-lengths.qsf", SitesFileName);

    LoadSites();

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
    // Whole records come after overlong ones, so Gamma loading whole shows the reader kept its
    // place after cutting a length.
    const QList<TStringsite> expected{WholeSite("Alpha", 1), OverlongSite(2), WholeSite("Gamma", 3),
                                      OverlongSite(4)};
    ASSERT_EQ(Sites.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Sites[i], expected[i]) << "record " << i;

    // A save writes sound length bytes: the next load gives the same table.
    SaveSites();
    // Clearing first makes the comparison show only what the reloaded file gives.
    Sites.clear();
    LoadSites();
    EXPECT_EQ(Sites, expected);
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(DamagedInput, TruncatedProfileFileKeepsItsWholeRecords) {
    CopyFixture("profile-truncated.qpf", ProfilesFileName);

    LoadProfiles();

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
    // The cut-off tail is dropped without a report; only the first, whole record stays.
    ASSERT_EQ(Profiles.size(), 1);
    EXPECT_EQ(Profiles[0].profilename, "Home");
    EXPECT_EQ(Profiles[0].firstname, "Ann");
}

struct DamagedLog {
    const char *fixture;
    QList<double> days; // alpha, beta, gamma after the read
    QStringList reports;
};

class DamagedLogs : public DamagedInput, public ::testing::WithParamInterface<DamagedLog> {};

TEST_P(DamagedLogs, ReadAsFarAsTheyAreSound) {
    // ReadLog is given the path without its ".txt" ending.
    CopyFixture(GetParam().fixture, "log/Ann.txt");
    for (const char *name : {"alpha", "beta", "gamma"}) {
        TStringsite site;
        site.url = QStringLiteral("http://%1.example/").arg(name);
        // Every site starts at 5, so a day still at 5 shows the log never set it.
        site.submitted = 5;
        Sites.append(site);
    }

    ReadLog("log/Ann");

    QList<double> days;
    for (const TStringsite &site : Sites)
        days.append(site.submitted);
    EXPECT_EQ(days, GetParam().days);
    EXPECT_EQ(reporter.texts(), GetParam().reports);
}

// Junk bytes leave no report and still set alpha and gamma, with beta at 0. The bad day "4x100"
// stops the read after alpha, leaving beta and gamma at 5, with one report.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedLogs,
    ::testing::Values(DamagedLog{"log-binary-junk.txt", {41000, 0, 42000}, {}},
                      DamagedLog{"log-bad-day.txt",
                                 {41000, 5, 5},
                                 {"Cannot load log data. '4x100' is not a valid integer value"}}));

TEST_F(DamagedInput, SettingsWithHugeAndInvalidValuesReadAndRewriteSafely) {
    CopyFixture("settings-long-invalid.ini", "kelvane.ini");
    IniFile ini(dir.file("kelvane.ini"));

    // The file holds 10000 'x' but the read gives 2047, while the rewrite below keeps all 10000.
    EXPECT_EQ(ini.ReadString("data", "long", ""), QString(2047, 'x'));
    // Bytes that are not valid UTF-8 come back one character per byte instead of failing the read.
    EXPECT_TRUE(ini.ReadString("data", "bad", "").startsWith(u"Ã(â‚ÿþ"));
    EXPECT_EQ(ini.ReadInteger("log", "category", 0), 3);
    EXPECT_TRUE(ini.ReadBool("option", "autofill", false));
    // The settings path is cleared again right after, so later code does not read this damaged
    // file. Its garbage code page name falls back to DefaultCodePage.
    SetSettingsPath(ini.path());
    ApplyCodePageSetting();
    SetSettingsPath(QString());
    EXPECT_EQ(CodePageName(), DefaultCodePage);

    // Writing another key keeps the other values byte for byte.
    ini.WriteInteger("log", "sitenumber", 5);
    const QByteArray after = ReadBytes(ini.path());
    EXPECT_TRUE(after.contains("long=" + QByteArray(10000, 'x')));
    EXPECT_FALSE(after.contains(QByteArray(10001, 'x')));
    EXPECT_TRUE(after.contains("bad=\xc3\x28\xe2\x82\xff\xfe"));
    EXPECT_EQ(ini.ReadInteger("log", "sitenumber", 0), 5);
    // Values after a NUL byte in the file must still be found after the rewrite.
    EXPECT_EQ(ini.ReadInteger("log", "category", 0), 3) << "what follows a NUL byte survives";
    // The garbage code page name is said once; nothing else is.
    ASSERT_EQ(reporter.entries.size(), 1) << reporter.texts().join('\n').toStdString();
    // The single report is the code page fallback; the long and invalid values raise none.
    EXPECT_TRUE(reporter.entries[0].text.contains("windows-1252 is used"));
}

} // namespace
