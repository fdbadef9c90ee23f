/*
 * Tests how the global site and profile tables are saved to and loaded from files of fixed-size
 * records. Each test runs in a fresh working folder with empty tables, umask 022 and a recording
 * reporter that collects every report. A failed save leaves the old file's bytes and no extra file
 * behind, and the two data files end up owner-only. A load ignores a trailing partial record and
 * keeps the table when the file cannot be read. Preloading, backup and restore, a read that fails
 * partway, oversized files and out-of-range submission days are each checked against the results a
 * plain save or load gives.
 */
#include "global/clock.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/records.h"
#include "lockedfolder.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

TStringsite NamedSite(const QString &name, int category = 0) {
    TStringsite s;
    s.name = name;
    s.url = "http://" + name + ".example/";
    s.category = category;
    s.submitted = 40000 + category;
    s.password = "pw-" + name;
    return s;
}

// The save refuses a file its owner may not write, whoever runs the tests.
void MakeReadOnly(const QString &path) {
    // ASSERT inside a void helper ends only this helper, not the test that called it.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
}

mode_t ModeOf(const QString &path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Masking to the nine permission bits lets callers compare with 0600 whatever file-type bits
    // st_mode also holds.
    return st.st_mode & 0777;
}

// Each test starts and ends with empty global tables, so a value left over from another test
// cannot pass for a loaded one.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sites.clear();
        Profiles.clear();
        // Under umask 022 a new file would still get group and other read bits, so a 0600 result
        // shows the save setting the mode itself.
        previousMask = ::umask(022);
    }
    void TearDown() override {
        ::umask(previousMask);
        Sites.clear();
        Profiles.clear();
    }
    TempWorkDir dir;
    RecordingReporter recorder;
    mode_t previousMask = 0;
};

TEST_F(DataFilesTest, MissingFilesAreCreatedEmptyAndPrivate) {
    // The stale site shows that a missing file empties the table instead of keeping what was in
    // memory.
    Sites = {NamedSite("stale")};
    LoadSites();
    LoadProfiles();
    EXPECT_TRUE(recorder.entries.isEmpty());
    EXPECT_TRUE(Sites.isEmpty());
    for (const char *name : {SitesFileName, ProfilesFileName}) {
        ASSERT_TRUE(QFileInfo::exists(name)) << name;
        EXPECT_EQ(QFileInfo(name).size(), 0) << name;
        EXPECT_EQ(ModeOf(name), 0600u) << name;
    }
}

TEST_F(DataFilesTest, SaveThenLoadGivesTheTablesBack) {
    Sites = {NamedSite("a", 1), NamedSite("b", 6), NamedSite("c", 0)};
    TStringprofile p;
    p.profilename = "Main";
    p.longdesc = QString(3000, 'd');
    Profiles = {p, TStringprofile{}};
    SaveSites();
    SaveProfiles();
    EXPECT_TRUE(recorder.entries.isEmpty());
    // Records have a fixed size whatever they hold: three sites at 2800 bytes give 8400 bytes, and
    // two profiles at 17291 give 34582, even with a 3000-character description or an all-default
    // profile.
    EXPECT_EQ(QFileInfo(SitesFileName).size(), 3 * 2800);
    EXPECT_EQ(QFileInfo(ProfilesFileName).size(), 2 * 17291);
    EXPECT_EQ(ModeOf(SitesFileName), 0600u);
    EXPECT_EQ(ModeOf(ProfilesFileName), 0600u);

    // Copies are taken before clearing, so the loaded tables are compared with what was saved
    // rather than with themselves.
    const auto sites = Sites;
    const auto profiles = Profiles;
    Sites.clear();
    Profiles.clear();
    LoadSites();
    LoadProfiles();
    EXPECT_EQ(Sites, sites);
    EXPECT_EQ(Profiles, profiles);
}

TEST_F(DataFilesTest, SavedSiteFileMatchesTheHandBuiltFixture) {
    const QString fixture = KELVANE_FIXTURES_DIR "/data/site.qsf";
    ASSERT_TRUE(QFile::copy(fixture, SitesFileName));
    LoadSites();
    ASSERT_EQ(Sites.size(), 1);
    EXPECT_EQ(Sites[0].password, "s3cret");
    EXPECT_EQ(Sites[0].submitted, 40500.25);
    QFile::remove(SitesFileName);
    SaveSites();
    // Saving the table loaded from the fixture must reproduce it byte for byte, so the fixture
    // pins the record layout, including the password field and the fractional day 40500.25.
    EXPECT_EQ(FileBytes(SitesFileName), FileBytes(fixture));
}

TEST_F(DataFilesTest, TrailingPartialRecordIsIgnored) {
    QByteArray bytes;
    for (const char *name : {"one", "two"}) {
        const TSiteFileRecord r = SiteToRecord(NamedSite(name));
        bytes += QByteArray(reinterpret_cast<const char *>(&r), sizeof r);
    }
    // Two whole 2800-byte records plus one stray byte make 5601 bytes; the load must keep both
    // records, make no third from the extra byte and report nothing.
    ASSERT_TRUE(WriteFileBytes(SitesFileName, bytes + 'x'));
    ASSERT_EQ(QFileInfo(SitesFileName).size(), 5601);
    LoadSites();
    ASSERT_EQ(Sites.size(), 2);
    EXPECT_EQ(Sites[1].name, "two");
    EXPECT_TRUE(recorder.entries.isEmpty());
}

TEST_F(DataFilesTest, SavingAnEmptyTableLeavesAnEmptyFile) {
    // A file holding one record's worth of junk is replaced by an empty file when the table is
    // empty, not left in place.
    ASSERT_TRUE(WriteFileBytes(SitesFileName, QByteArray(2800, 'x')));
    SaveSites();
    EXPECT_EQ(QFileInfo(SitesFileName).size(), 0);
}

TEST_F(DataFilesTest, FailedSaveKeepsTheOldFileAndReports) {
    QDir().mkdir("data");
    Sites = {NamedSite("old")};
    ASSERT_TRUE(SaveSitesFile("data/Sites.qsf", Sites).ok);
    const QByteArray before = FileBytes("data/Sites.qsf");
    Sites = {NamedSite("new"), NamedSite("newer")};
    {
        // While locked lives the save fails, and its error names the file by its absolute path.
        LockedFolder locked("data");
        const FileOutcome outcome = SaveSitesFile("data/Sites.qsf", Sites);
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.contains(QFileInfo("data/Sites.qsf").absoluteFilePath()))
            << outcome.error.toStdString();
    }
    EXPECT_EQ(FileBytes("data/Sites.qsf"), before);
    // Only the original file remains in the folder, so the failed save left no other file behind.
    EXPECT_EQ(QDir("data").entryList(QDir::Files), QStringList({"Sites.qsf"}));
}

TEST_F(DataFilesTest, ReadOnlyFileIsNotReplaced) {
    Sites = {NamedSite("old")};
    SaveSites();
    const QByteArray before = FileBytes(SitesFileName);
    // Only the owner read bit is left while the folder stays writable, so the save must refuse the
    // file itself rather than fail on the folder.
    QFile::setPermissions(SitesFileName, QFileDevice::ReadOwner);
    Sites = {NamedSite("new")};
    SaveSites();
    EXPECT_EQ(FileBytes(SitesFileName), before);
    // Exactly one report comes out, its text starting with the sites prefix and ending with the
    // read-only reason.
    ASSERT_EQ(recorder.entries.size(), 1);
    EXPECT_TRUE(recorder.entries[0].text.startsWith("Cannot save sites data. Cannot open file"));
    EXPECT_TRUE(recorder.entries[0].text.endsWith("The file is read-only."));
}

TEST_F(DataFilesTest, SaveFailuresReportWithTheirPrefixes) {
    // A folder where the file should be: nothing can replace it.
    QDir().mkdir(SitesFileName);
    QDir().mkdir(ProfilesFileName);
    Sites = {NamedSite("x")};
    SaveSites();
    SaveProfiles();
    ASSERT_EQ(recorder.entries.size(), 2);
    EXPECT_EQ(recorder.entries[0].kind, ReportKind::Error);
    // Each save failure goes out as an Error whose prefix names the table, and the in-memory table
    // is left as it was.
    EXPECT_TRUE(recorder.entries[0].text.startsWith("Cannot save sites data. Cannot "));
    EXPECT_EQ(recorder.entries[1].kind, ReportKind::Error);
    EXPECT_TRUE(recorder.entries[1].text.startsWith("Cannot save profiles data. Cannot "));
    EXPECT_EQ(Sites.size(), 1);
}

TEST_F(DataFilesTest, LoadFailuresReportAndKeepTheTable) {
    QDir().mkdir(SitesFileName);
    QDir().mkdir(ProfilesFileName);
    Sites = {NamedSite("kept")};
    LoadSites();
    LoadProfiles();
    EXPECT_EQ(Sites.size(), 1);
    ASSERT_EQ(recorder.entries.size(), 2);
    // Load failures use the Plain kind and their own wording, and the table that was in memory
    // stays as it was.
    EXPECT_EQ(recorder.entries[0].kind, ReportKind::Plain);
    EXPECT_TRUE(recorder.entries[0].text.startsWith("Cannot Load Sites Data Cannot "));
    EXPECT_EQ(recorder.entries[1].kind, ReportKind::Plain);
    EXPECT_TRUE(recorder.entries[1].text.startsWith("Cannot Load Profile Data Cannot "));
}

// Reading ahead on other threads must not change what a start-up loads or
// reports, whether the files are whole, missing or unreadable.
TEST_F(DataFilesTest, PreloadGivesWhatLoadingGives) {
    // Three starting states: both files saved, both missing, and both replaced by folders so that
    // neither can be read.
    const std::function<void()> prepare[] = {
        [] {
            Sites = {NamedSite("a", 1), NamedSite("b", 2)};
            TStringprofile p;
            p.profilename = "Main";
            Profiles = {p};
            SaveSites();
            SaveProfiles();
        },
        [] {},
        [] {
            QDir().mkdir(SitesFileName);
            QDir().mkdir(ProfilesFileName);
        },
    };
    for (qsizetype i = 0; i < qsizetype(std::size(prepare)); ++i) {
        const auto loadOnce = [&](bool preload) {
            // Each run gets its own working folder and a cleared recorder, so the preloading run
            // and the plain run start from the same files and neither sees the other's reports.
            TempWorkDir folder;
            prepare[i]();
            Sites.clear();
            Profiles.clear();
            recorder.entries.clear();
            if (preload)
                PreloadDataFiles();
            LoadSites();
            LoadProfiles();
            QStringList reports;
            for (const auto &entry : recorder.entries)
                reports.append(entry.text.section(' ', 0, 4));
            // File sizes are part of the result because a load of a missing file creates it, and
            // the preloading run must do the same.
            return std::tuple(Sites, Profiles, reports, QFileInfo(SitesFileName).size(),
                              QFileInfo(ProfilesFileName).size());
        };
        EXPECT_EQ(loadOnce(true), loadOnce(false)) << "case " << i;
    }
}

// A read started in one working folder is not what a load in another takes.
TEST_F(DataFilesTest, PreloadIsTakenOnlyByTheLoadOfTheSameFile) {
    Sites = {NamedSite("first")};
    SaveSites();
    // The preload starts in this folder, whose file holds one site.
    PreloadDataFiles();
    {
        TempWorkDir other;
        Sites = {NamedSite("second"), NamedSite("third")};
        SaveSites();
        Sites.clear();
        // A load in another folder must read that folder's two sites, not the file being
        // preloaded.
        LoadSites();
        ASSERT_EQ(Sites.size(), 2);
        EXPECT_EQ(Sites[0].name, "second");
    }
    Sites.clear();
    // Back in the first folder, a load still gives that folder's one site.
    LoadSites();
    ASSERT_EQ(Sites.size(), 1);
    EXPECT_EQ(Sites[0].name, "first");
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// Each data file the same way: a copy of the table with its unsaved
// changes, and a restore that replaces the table and its file, or nothing.
TEST_F(DataFilesTest, BackUpAndRestoreEachDataFile) {
    // Each case binds a data file to its file name, its wording in messages, its record size and
    // two ways to set and read its in-memory table.
    struct Case {
        DataFile file;
        const char *name;
        const char *what;
        qint64 recordSize;
        std::function<void(const QString &)> change; // the table, not the file
        std::function<QByteArray()> table;           // the table as a saved file holds it
    };
    // Turns a save-to-path call into one that saves the current table into a throwaway folder and
    // returns the bytes, giving the table as a file would hold it without touching the data file.
    const auto saved = [](auto save) {
        return [save] {
            QTemporaryDir copy;
            save(copy.filePath("table"));
            return FileBytes(copy.filePath("table"));
        };
    };
    const Case cases[] = {
        {DataFile::Sites, SitesFileName, "sites data", 2800,
         [](const QString &name) {
             Sites = {NamedSite(name), NamedSite("more")};
         },
         saved([](const QString &path) { SaveSitesFile(path, Sites); })},
        {DataFile::Profiles, ProfilesFileName, "profiles data", 17291,
         [](const QString &name) {
             TStringprofile p;
             p.profilename = name;
             Profiles = {p};
         },
         saved([](const QString &path) { SaveProfilesFile(path, Profiles); })},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The data file holds the "saved" table while memory moves on to "unsaved", so the checks
        // can tell which one a backup or restore used.
        c.change("saved");
        const QByteArray savedTable = c.table();
        ASSERT_TRUE(WriteFileBytes(c.name, savedTable));
        c.change("unsaved");
        const QByteArray backedUp = c.table();

        ASSERT_TRUE(BackUpDataFile(c.file, "copy").ok);
        // A backup writes the table in memory, with its unsaved changes, and leaves the data file
        // as it was.
        EXPECT_EQ(FileBytes("copy"), backedUp);
        EXPECT_EQ(FileBytes(c.name), savedTable) << "the data file is not saved by a backup";
        // A folder that does not exist makes the backup fail with the table's name in its message.
        const FileOutcome nowhere = BackUpDataFile(c.file, "missing/copy");
        EXPECT_FALSE(nowhere.ok);
        EXPECT_TRUE(nowhere.error.startsWith(
            QStringLiteral("Cannot back up %1. Cannot open file").arg(c.what)))
            << nowhere.error.toStdString();

        c.change("later");
        const QByteArray later = c.table();
        // recordSize + 1 bytes is one whole record and one byte over, for sites 2801, which the
        // restore rejects with the exact message below before changing anything.
        ASSERT_TRUE(WriteFileBytes("partial", QByteArray(c.recordSize + 1, '\0')));
        const FileOutcome partial = RestoreDataFile(c.file, "partial");
        EXPECT_FALSE(partial.ok);
        EXPECT_EQ(partial.error, QStringLiteral("\"partial\" is not a %1 file: its size (%2 "
                                                "bytes) is not a whole number of %3-byte "
                                                "records. Nothing was restored.")
                                     .arg(c.what)
                                     .arg(c.recordSize + 1)
                                     .arg(c.recordSize));
        EXPECT_EQ(c.table(), later);
        MakeReadOnly(c.name);
        // With the data file read-only the restore fails and neither the table nor the file
        // changes, so a restore replaces both or nothing.
        const FileOutcome stuck = RestoreDataFile(c.file, "copy");
        EXPECT_FALSE(stuck.ok);
        EXPECT_TRUE(stuck.error.startsWith(
            QStringLiteral("Cannot restore %1. Cannot open file").arg(c.what)))
            << stuck.error.toStdString();
        EXPECT_EQ(c.table(), later);
        EXPECT_EQ(FileBytes(c.name), savedTable);
        // Owner read and write come back so the last restore and the next case can write the file.
        QFile::setPermissions(c.name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        ASSERT_TRUE(RestoreDataFile(c.file, "copy").ok);
        EXPECT_EQ(c.table(), backedUp);
        EXPECT_EQ(FileBytes(c.name), backedUp);
    }
    EXPECT_TRUE(recorder.entries.isEmpty());
}

// Both data files hold secrets: a file another tool made readable by others
// becomes the owner's alone at the next save, said once in the status text.
TEST_F(DataFilesTest, ExistingDataFilesLoseTheOthersBitsOnce) {
    const std::pair<const char *, void (*)()> files[] = {{SitesFileName, SaveSites},
                                                         {ProfilesFileName, SaveProfiles}};
    for (const auto &[name, save] : files) {
        // Each data file starts empty with mode 0644; the first save narrows it to 0600 and sends
        // one Status report naming the file, and a second save finds nothing to narrow and adds no
        // report.
        ASSERT_TRUE(WriteFileBytes(name, {}));
        ASSERT_TRUE(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
        recorder.clear();
        save();
        EXPECT_EQ(ModeOf(name), 0600u) << name;
        ASSERT_EQ(recorder.entries.size(), 1) << name;
        EXPECT_EQ(recorder.entries[0].kind, ReportKind::Status);
        EXPECT_TRUE(recorder.entries[0].text.contains(name)) << recorder.texts()[0].toStdString();
        save();
        EXPECT_EQ(recorder.entries.size(), 1) << "said once: " << name;
    }
}

// The submission logs hold no secret: their mode stays as the user set it.
TEST_F(DataFilesTest, OtherFilesKeepTheirPermissions) {
    ASSERT_TRUE(WriteFileBytes("notes.txt", {}));
    QFile::setPermissions("notes.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadGroup);
    // While the two data files are narrowed to 0600, this file keeps its 0640 through a save.
    ASSERT_TRUE(SaveFileAtomically("notes.txt", QByteArray("x")).ok);
    EXPECT_EQ(ModeOf("notes.txt"), 0640u);
}

// Reads a real file and fails, as a disk would, once `failAt` bytes are read.
class FailingFile : public QFile {
public:
    FailingFile(const QString &path, qint64 failAt) : QFile(path), failAt_(failAt) {}

protected:
    // Caps each read at the bytes left before failAt_, so the failure lands at an exact byte
    // offset; from there on every read returns -1.
    qint64 readData(char *data, qint64 maxSize) override {
        if (given_ >= failAt_)
            return -1;
        const qint64 got = QFile::readData(data, std::min(maxSize, failAt_ - given_));
        // Only bytes actually read are counted, so an error result cannot lower the count.
        given_ += std::max<qint64>(got, 0);
        return got;
    }

private:
    qint64 failAt_;
    qint64 given_ = 0;
};

TEST_F(DataFilesTest, FailedReadKeepsEveryWholeRecordBeforeIt) {
    QList<TStringsite> written;
    // 1000 sites at 2800 bytes make a 2,800,000-byte file, which the load reads in more than one 1
    // MiB block.
    for (int i = 0; i < 1000; ++i)
        written.append(NamedSite(QString::number(i)));
    ASSERT_TRUE(SaveSitesFile(SitesFileName, written).ok);
    // Record 400 is the 27th of the second 1 MiB block; the failure is inside it.
    FailingFile file(SitesFileName, 400 * 2800 + 100);
    // Unbuffered sends each read straight to readData, so no buffer reads ahead of the failure
    // offset.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QList<TStringsite> table;

    const FileOutcome outcome = LoadSitesFrom(file, table);

    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.error.startsWith("Cannot read file")) << outcome.error.toStdString();
    // The table is sized for all 1000 records from the file size; every whole record before the
    // failure is kept, and the rest stay default-constructed.
    ASSERT_EQ(table.size(), 1000);
    EXPECT_EQ(table.mid(0, 400), written.mid(0, 400));
    EXPECT_EQ(table[400], TStringsite{});
    EXPECT_EQ(table[999], TStringsite{});
}

// A 1 TB sparse file would need far more memory than any table: refused
// with its reason before anything is allocated, the table left as it was.
TEST_F(DataFilesTest, FileLargerThanMemoryIsRefusedBeforeLoading) {
    for (const char *name : {SitesFileName, ProfilesFileName}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A resize to 2^40 bytes makes a file of that size without writing its data.
        ASSERT_TRUE(file.resize(qint64(1) << 40)) << file.errorString().toStdString();
    }
    QList<TStringsite> sites = {NamedSite("kept")};
    QList<TStringprofile> profiles = {TStringprofile{}};

    const FileOutcome siteOutcome = LoadSitesFile(SitesFileName, sites);
    const FileOutcome profileOutcome = LoadProfilesFile(ProfilesFileName, profiles);

    for (const FileOutcome &outcome : {siteOutcome, profileOutcome}) {
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.contains("of memory")) << outcome.error.toStdString();
    }
    // Both refused loads leave their tables as they were before the call.
    EXPECT_EQ(sites, QList<TStringsite>{NamedSite("kept")});
    EXPECT_EQ(profiles.size(), 1);
}

// A day no date can name reads as never submitted, so the log written from
// it reads back.
TEST_F(DataFilesTest, SubmittedOutsideTheDayRangeReadsAsNever) {
    // NaN, huge magnitudes, infinity and one day past either end of the range all read back as 0.
    const double days[] = {std::nan(""),  1e300,
                           -1e300,        std::numeric_limits<double>::infinity(),
                           LastDay + 1.0, FirstDay - 1.0};
    for (double day : days) {
        TStringsite site = NamedSite("a");
        TSiteFileRecord record = SiteToRecord(site);
        record.submitted = day;
        EXPECT_EQ(SiteFromRecord(record).submitted, 0) << day;
    }
    // Both ends of the range and a fractional day inside it pass through a record and back
    // unchanged.
    for (double day : {double(FirstDay), 45000.5, double(LastDay)}) {
        TStringsite site = NamedSite("a");
        site.submitted = day;
        EXPECT_EQ(SiteFromRecord(SiteToRecord(site)).submitted, day);
    }
}

} // namespace
