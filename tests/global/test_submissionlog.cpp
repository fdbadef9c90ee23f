#include "global/codepage.h"
#include "global/global.h"
#include "lockedfolder.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TStringsite SiteAt(const QString &url, double submitted = 0) {
    TStringsite s;
    s.url = url;
    s.submitted = submitted;
    return s;
}

class SubmissionLogTest : public ::testing::Test {
protected:
    // Fixing the umask at 022 means the mode check does not depend on the runner's mask; the old
    // mask is restored in TearDown.
    void SetUp() override {
        mask = ::umask(022);
        // Site two starts at 40500.9, so tests can see whether reading overwrites a date or keeps
        // it.
        Sites = {SiteAt("http://www.one.example/a"), SiteAt("https://two.example/b", 40500.9),
                 SiteAt("three.example")};
    }
    void TearDown() override {
        ::umask(mask);
        // Sites is shared state, so it is cleared and the next test starts from its own list.
        Sites.clear();
    }
    QList<double> Dates() const {
        QList<double> out;
        for (const auto &s : Sites)
            out.append(s.submitted);
        return out;
    }
    TempWorkDir dir;
    // Reports from WriteLog and ReadLog are collected in recorder.entries, which each test checks.
    RecordingReporter recorder;
    mode_t mask = 0;
};

TEST_F(SubmissionLogTest, CreateAndWriteProduceOneLinePerSite) {
    EXPECT_TRUE(CreateLog("log/Ann").ok);
    // The three URLs become one.example, two.example and three.example, each with the date 0.
    EXPECT_EQ(FileBytes("log/Ann.txt"), "one.example=0\r\ntwo.example=0\r\nthree.example=0\r\n");
    // WriteLog stores the whole part of each date, so 40500.9 is written as 40500.
    WriteLog("log/Ann");
    EXPECT_EQ(FileBytes("log/Ann.txt"),
              "one.example=0\r\ntwo.example=40500\r\nthree.example=0\r\n");
    // The log must end up with mode 0600, narrower than the 0644 the umask would allow.
    struct stat st {};
    ::stat("log/Ann.txt", &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, ReadSetsDatesByPositionAndKey) {
    // The first line ends in a bare LF and still reads; the fourth line matches no site, and its
    // value that is not a number is not reported.
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt",
                               "one.example=40100\ntwo.example=40200\r\nthree.example=40300\r\n"
                               "extra.example=junk\r\n"));
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({40100, 40200, 40300}));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, MissingLinesAndOtherDomainsReadAsNever) {
    // The second line's key does not match the second site and there is no third line, so both of
    // those sites read as 0.
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt", "one.example=40100\r\nmoved.example=40200\r\n"));
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({40100, 0, 0}));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, NoLogMeansNeverSubmittedAndCreatesNothing) {
    // A missing log sets every date to 0, so site two loses its 40500.9, and no file is created.
    ReadLog("log/Nobody");
    EXPECT_EQ(Dates(), QList<double>({0, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists("log/Nobody.txt"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, KeyWithEqualsSignNeverMatches) {
    Sites = {SiteAt("http://a.example/?x=1"), SiteAt("http://b.example/")};
    WriteLog("log/Ann");
    // The dates set after writing are replaced by what the file holds: the first key holds '=', so
    // its line never matches and reads 0, and the second reads back its written 0.
    Sites[0].submitted = Sites[1].submitted = 123;
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({0, 0}));
}

TEST_F(SubmissionLogTest, BadDayTextStopsAndKeepsLaterDates) {
    // Reading stops at the value that is not an integer: site one gets 40100, site two keeps
    // 40500.9, site three keeps 777 rather than the 1 after the bad line, and one error is
    // reported.
    Sites[2].submitted = 777;
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt",
                               "one.example=40100\r\ntwo.example=soon\r\nthree.example=1\r\n"));
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({40100, 40500.9, 777}));
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_EQ(recorder.entries[0].kind, ReportKind::Error);
    EXPECT_EQ(recorder.entries[0].text,
              "Cannot load log data. 'soon' is not a valid integer value");
}

TEST_F(SubmissionLogTest, DaysNoDateCanNameReadAsNever) {
    // Values too large or too negative to be a date read as 0 with no report, while 2958465 is
    // kept.
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt",
                               "one.example=999999999999\r\ntwo.example=-99999999999\r\n"
                               "three.example=2958465\r\n"));
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({0, 0, 2958465}));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, RemoveDropsTheLineAndPadsShortLogs) {
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt", "one.example=1\r\ntwo.example=2\r\n"));
    // The URL's domain, two.example, picks the line whatever the path; an empty CRLF line stays
    // after the first line, and no other file is left in the folder.
    EXPECT_TRUE(RemoveFromLog("log/Ann", "http://two.example/other").ok);
    EXPECT_EQ(FileBytes("log/Ann.txt"), "one.example=1\r\n\r\n");
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_EQ(QDir("log").entryList(QDir::Files), QStringList({"Ann.txt"}));

    // Removing from a log that does not exist succeeds and creates nothing.
    EXPECT_TRUE(RemoveFromLog("log/Missing", "http://one.example/").ok);
    EXPECT_FALSE(QFileInfo::exists("log/Missing.txt"));
}

TEST_F(SubmissionLogTest, AppendAddsANeverLineToExistingLogsOnly) {
    ASSERT_TRUE(WriteFileBytes("log/Ann.txt", "one.example=1\r\ntwo.example=2"));
    EXPECT_TRUE(AppendToLog("log/Ann", "https://www.four.example/x").ok);
    EXPECT_EQ(FileBytes("log/Ann.txt"), "one.example=1\r\ntwo.example=2\r\nfour.example=0\r\n");
    // A missing log is left missing and the call still succeeds.
    EXPECT_TRUE(AppendToLog("log/Bob", "https://www.four.example/x").ok);
    EXPECT_FALSE(QFileInfo::exists("log/Bob.txt"));
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(SubmissionLogTest, KeysUseTheDataCodePage) {
    // The 'é' key is stored as byte 0xE9 in the default page, and the Chinese character is stored
    // as '?'.
    Sites = {SiteAt(QString::fromUtf8("http://caf\u00e9.example/")),
             SiteAt(QString::fromUtf8("http://\u4e2d.example/"), 5)};
    WriteLog("log/Ann");
    EXPECT_EQ(FileBytes("log/Ann.txt"), "caf\xE9.example=0\r\n?.example=5\r\n");
    Sites[0].submitted = 9;
    // Both sites read 0: site one from its written 0, and site two because the '?' key no longer
    // matches the key its URL gives, so the written 5 is lost.
    ReadLog("log/Ann");
    EXPECT_EQ(Dates(), QList<double>({0, 0}));
}

TEST_F(SubmissionLogTest, NamesThatLeaveTheLogFolderAreRefused) {
    QDir().mkdir("log");
    // Each name climbs out of log, goes into a subfolder, uses backslashes or is not under log at
    // all; every edit must refuse it, and WriteLog and ReadLog report once each.
    for (const char *name :
         {"log/../escape", "log/sub/name", "log/..", "log\\..\\x", "elsewhere"}) {
        recorder.clear();
        const FileOutcome edits[] = {CreateLog(name), AppendToLog(name, "http://x.example/"),
                                     RemoveFromLog(name, "http://x.example/")};
        for (const FileOutcome &edit : edits) {
            EXPECT_FALSE(edit.ok) << name;
            EXPECT_TRUE(edit.error.startsWith("Invalid log file name")) << name;
        }
        WriteLog(name);
        ReadLog(name);
        ASSERT_EQ(recorder.entries.size(), 2) << name;
        EXPECT_TRUE(
            recorder.entries[0].text.startsWith("Cannot save log data. Invalid log file name"));
        EXPECT_TRUE(
            recorder.entries[1].text.startsWith("Cannot load log data. Invalid log file name"));
    }
    // Nothing was created beside log, and nothing inside it.
    EXPECT_EQ(QDir(".").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"log"}));
    EXPECT_TRUE(QDir("log").isEmpty());
}

// The profile editor refuses exactly the names the log operations refuse.
TEST_F(SubmissionLogTest, UsableLogNamesStayInsideTheLogFolder) {
    const struct {
        QString name;
        bool usable;
    } cases[] = {
        {"Ann", true},    {"a..b", true},       {"", true},
        {".", false},     {"..", false},        {"a/b", false},
        {"a\\b", false},  {"tab\tname", false}, {QString("nul") + QChar(0), false},
        {"../up", false},
    };
    // An empty name and one with '..' inside a word are usable, and the empty name gives log/.txt;
    // each usable name must also create its file through LogPath.
    for (const auto &c : cases) {
        EXPECT_EQ(IsUsableLogName(c.name), c.usable) << c.name.toStdString();
        if (!c.usable)
            continue;
        EXPECT_TRUE(CreateLog(LogPath(c.name)).ok) << c.name.toStdString();
        EXPECT_TRUE(QFile::exists("log/" + c.name + ".txt")) << c.name.toStdString();
    }
}

TEST_F(SubmissionLogTest, FailedWriteKeepsTheOldLog) {
    ASSERT_TRUE(CreateLog("log/Ann").ok);
    const QByteArray before = FileBytes("log/Ann.txt");
    {
        // While the folder is locked, WriteLog reports its failure and the two edits return theirs
        // without reporting, so one entry is recorded; the old bytes must survive and no extra
        // file may remain.
        LockedFolder locked("log");
        WriteLog("log/Ann");
        for (const FileOutcome &edit : {AppendToLog("log/Ann", "http://new.example/"),
                                        RemoveFromLog("log/Ann", "http://one.example/")}) {
            EXPECT_FALSE(edit.ok);
            EXPECT_TRUE(edit.error.startsWith("Cannot ")) << edit.error.toStdString();
        }
    }
    EXPECT_EQ(FileBytes("log/Ann.txt"), before);
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_TRUE(recorder.entries[0].text.startsWith("Cannot save log data. Cannot "));
    EXPECT_EQ(QDir("log").entryList(QDir::Files), QStringList({"Ann.txt"}));
}

TEST_F(SubmissionLogTest, UncreatableLogFolderIsReported) {
    // A file named log blocks creating the folder; WriteLog reports this, but ReadLog finds no log
    // and reports nothing, which leaves one entry.
    ASSERT_TRUE(WriteFileBytes("log", "a file, not a folder"));
    const FileOutcome created = CreateLog("log/Ann");
    EXPECT_FALSE(created.ok);
    EXPECT_TRUE(created.error.startsWith("Cannot ")) << created.error.toStdString();
    WriteLog("log/Ann");
    ReadLog("log/Ann");
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_TRUE(recorder.entries[0].text.startsWith("Cannot save log data. Cannot "));
}

} // namespace
