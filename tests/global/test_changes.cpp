// Adding, replacing and deleting sites and profiles in a real working folder:
// the logs, the category view and the data files follow each change, and a
// change whose files cannot all be written changes nothing.

#include "global/changes.h"
#include "global/datafiles.h"
#include "global/filebatch.h"
#include "global/global.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The save refuses a file its owner may not write, whoever runs the tests.
void MakeReadOnly(const QString &path) {
    // The ASSERT returns only from this helper; a failed chmod still fails the test, but the
    // caller runs on.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0400), 0) << path.toStdString();
}

// The URL comes from the name, so site "s3" has domain s3.example, and the logs hold that domain
// as "s3.example=0".
TStringsite NamedSite(const QString &name, int category) {
    TStringsite s;
    s.name = name;
    s.url = "http://" + name + ".example/";
    s.category = category;
    return s;
}

// Deterministic, so building the same name twice gives equal profiles, which the comparisons below
// rely on.
TStringprofile NamedProfile(const QString &name) {
    TStringprofile p;
    p.profilename = name;
    p.email = name.toLower() + "@example.org";
    return p;
}

// Every file under the working folder with its bytes.
QMap<QString, QByteArray> Files() {
    // Only the working folder and "log" are read; comparing the maps before and after shows that
    // no file appeared, vanished or changed.
    QMap<QString, QByteArray> files;
    for (const QString &folder : {QStringLiteral("."), QStringLiteral("log")})
        for (const QString &name : QDir(folder).entryList(QDir::Files))
            files[folder + '/' + name] = FileBytes(folder + '/' + name);
    return files;
}

class ChangesTest : public ::testing::Test {
protected:
    // Sites s0..s4 in categories 0, 2, 0, 2, 1 (the list shows category 2:
    // rows s1, s3), saved; profiles Ann and Bob with their logs.
    void SetUp() override {
        // CategoryView holds indices into Sites: 1 and 3 are the sites of category 2.
        const int categories[] = {0, 2, 0, 2, 1};
        Sites.clear();
        for (int i = 0; i < 5; ++i)
            Sites.append(NamedSite(QStringLiteral("s%1").arg(i), categories[i]));
        // A date set only here, so a replace that keeps it shows it was carried over from the old
        // site.
        Sites[3].submitted = 45000;
        CategoryView = {1, 3};
        Profiles = {NamedProfile("Ann"), NamedProfile("Bob")};
        SaveSites();
        SaveProfiles();
        for (const TStringprofile &p : Profiles)
            ASSERT_TRUE(CreateLog(LogPath(p.profilename)).ok);
        ASSERT_TRUE(recorder.entries.isEmpty());
    }
    void TearDown() override {
        EXPECT_TRUE(recorder.entries.isEmpty()) << "the data layer shows no box itself";
        Sites.clear();
        Profiles.clear();
        CategoryView.clear();
    }

    static QStringList Names() {
        QStringList names;
        for (const TStringsite &s : Sites)
            names.append(s.name);
        return names;
    }

    const QStringList profiles = {"Ann", "Bob"};
    TempWorkDir dir;
    RecordingReporter recorder;
};

TEST_F(ChangesTest, AddedSiteGetsANeverLineInEveryLogAndARowWhenShown) {
    const struct {
        int category;
        RowChange row;
        QList<qint32> view;
    } cases[] = {{2, RowChange::Appended, {1, 3, 5}}, {0, RowChange::None, {1, 3}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        // SetUp runs again so each case starts from the same saved sites, logs and view.
        SetUp();
        // With 2 as the last argument, a category-2 site is appended at index 5 and its index
        // joins the view, giving {1, 3, 5}; a category-0 site changes the table and logs but not
        // the view.
        const SiteChange change = AddSite(NamedSite("new", c.category), profiles, 2);
        ASSERT_TRUE(change.ok) << change.message.toStdString();
        EXPECT_EQ(change.row, c.row);
        EXPECT_EQ(Names().last(), "new");
        EXPECT_EQ(CategoryView, c.view);
        for (const QString &name : profiles)
            EXPECT_TRUE(
                FileBytes(LogPath(name) + ".txt").endsWith("s4.example=0\r\nnew.example=0\r\n"))
                << name.toStdString();
    }
}

TEST_F(ChangesTest, SiteWhoseDomainIsTakenIsRefusedNamingTheUrl) {
    const auto files = Files();
    TStringsite taken = NamedSite("other", 2);
    // A different scheme, a www prefix and another path still give s3's domain, so the site counts
    // as taken.
    taken.url = "https://www.s3.example/elsewhere";
    const SiteChange change = AddSite(taken, profiles, 2);
    EXPECT_FALSE(change.ok);
    EXPECT_EQ(change.kind, ReportKind::Error);
    EXPECT_EQ(change.message, "URL Already Exists");
    // The field pointer names the member the caller should point the user to.
    EXPECT_EQ(change.field, &TStringsite::url);
    EXPECT_EQ(Sites.size(), 5);
    EXPECT_EQ(Files(), files);
}

// Bob's log refuses the write after Ann's took it: Ann's log gets its old
// bytes back and the site is not added.
TEST_F(ChangesTest, AddedSiteThatALogRefusesChangesNothing) {
    // Ann's log is written first and Bob's refuses, so Ann's must be put back; its success is why
    // the message has no "Putting back" part.
    MakeReadOnly("log/Bob.txt");
    const auto files = Files();
    const SiteChange change = AddSite(NamedSite("new", 2), profiles, 2);
    EXPECT_FALSE(change.ok);
    EXPECT_EQ(change.kind, ReportKind::Error);
    EXPECT_TRUE(change.message.startsWith("Cannot save log data. Cannot open file"))
        << change.message.toStdString();
    EXPECT_TRUE(change.message.contains("Bob.txt")) << change.message.toStdString();
    EXPECT_FALSE(change.message.contains("Putting back")) << change.message.toStdString();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Sites.size(), 5);
    EXPECT_EQ(CategoryView, QList<qint32>({1, 3}));
}

// A profile whose name leads out of "log" has no log to change and does not
// stop the others'; a profile without a log gets none.
TEST_F(ChangesTest, AddedSiteLeavesProfilesWithoutAUsableLogAlone) {
    ASSERT_TRUE(QFile::remove("log/Bob.txt"));
    // "../Sites" would lead out of the log folder to Sites.txt in the working folder, which must
    // not be created.
    const SiteChange change = AddSite(NamedSite("new", 2), {"Ann", "Bob", "../Sites"}, 2);
    ASSERT_TRUE(change.ok) << change.message.toStdString();
    EXPECT_TRUE(FileBytes("log/Ann.txt").endsWith("new.example=0\r\n"));
    EXPECT_FALSE(QFileInfo::exists("log/Bob.txt"));
    EXPECT_FALSE(QFileInfo::exists("Sites.txt"));
}

TEST_F(ChangesTest, ReplacedSiteKeepsItsDateAndLeavesTheViewWhenMovedAway) {
    const struct {
        int category;
        RowChange row;
        QList<qint32> view;
    } cases[] = {{2, RowChange::Renamed, {1, 3}}, {4, RowChange::Removed, {1}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.category);
        SetUp();
        TStringsite edited = NamedSite("edited", c.category);
        edited.url = "http://s3.example/new/path";
        // Row 1 of the view is Sites[3]; edited.url keeps s3's own domain, which is not counted as
        // taken.
        const SiteChange change = ReplaceSite(1, edited, 2);
        ASSERT_TRUE(change.ok) << change.message.toStdString();
        EXPECT_EQ(change.row, c.row);
        EXPECT_EQ(Sites[3].name, "edited");
        EXPECT_EQ(Sites[3].url, "http://s3.example/new/path");
        EXPECT_EQ(Sites[3].category, c.category);
        // NamedSite leaves submitted unset, so 45000 surviving shows the old date is kept.
        EXPECT_EQ(Sites[3].submitted, 45000);
        EXPECT_EQ(CategoryView, c.view);
    }
}

TEST_F(ChangesTest, ReplaceAndDeleteRefuseARowThatShowsNoSite) {
    const auto files = Files();
    const QList<TStringsite> sites = Sites;
    // The view has rows 0 and 1, so 2 is just past its end, and -1 and 99 are further out.
    for (int row : {-1, 2, 99}) {
        SCOPED_TRACE(row);
        for (const SiteChange &change :
             {ReplaceSite(row, NamedSite("x", 2), 2), DeleteSite(row, profiles)}) {
            EXPECT_FALSE(change.ok);
            EXPECT_EQ(change.kind, ReportKind::Warning);
            EXPECT_EQ(change.message, "Please Select Item");
        }
    }
    EXPECT_EQ(Sites, sites);
    EXPECT_EQ(CategoryView, QList<qint32>({1, 3}));
    EXPECT_EQ(Files(), files);
}

TEST_F(ChangesTest, ReplacedSiteMayNotTakeAnotherSitesDomain) {
    TStringsite edited = Sites[3];
    // The www form of s0's domain still counts as taken by s0.
    edited.url = "http://www.s0.example/";
    const SiteChange change = ReplaceSite(1, edited, 2);
    EXPECT_FALSE(change.ok);
    EXPECT_EQ(change.message, "URL Already Exists");
    EXPECT_EQ(change.field, &TStringsite::url);
    EXPECT_EQ(Sites[3].url, "http://s3.example/");
}

// The logs lose the site's line and the sites file follows at once; the
// view's later entries move down.
TEST_F(ChangesTest, DeletedSiteLeavesLogsViewAndFileInStep) {
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        SetUp();
        // The domain is read before the delete, while the row still points at the site.
        const QString domain = GetDomain(Sites[CategoryView[row]].url);
        const SiteChange change = DeleteSite(row, profiles);
        ASSERT_TRUE(change.ok) << change.message.toStdString();
        EXPECT_EQ(change.row, RowChange::Removed);
        EXPECT_EQ(Sites.size(), 4);
        // Deleting row 0 removes Sites[1], so index 3 moves down to 2 and the view becomes {2};
        // deleting row 1 removes Sites[3], leaving {1}.
        EXPECT_EQ(CategoryView, row == 0 ? QList<qint32>({2}) : QList<qint32>({1}));
        for (int i = 0; i < CategoryView.size(); ++i)
            EXPECT_EQ(Sites[CategoryView[i]].category, 2);
        for (const QString &name : profiles) {
            const QByteArray log = FileBytes(LogPath(name) + ".txt");
            EXPECT_FALSE(log.contains(domain.toLatin1() + "=")) << name.toStdString();
            // Five sites minus one leave four CRLF-ended lines in each log.
            EXPECT_EQ(log.count("\r\n"), 4) << name.toStdString();
        }
        QList<TStringsite> saved;
        // Reloading the saved file shows that the sites file was written at once, not at some
        // later save.
        ASSERT_TRUE(LoadSitesFile(SitesFileName, saved).ok);
        EXPECT_EQ(saved, Sites);
    }
}

// Either file refusing the write leaves the logs, the sites file and the
// tables as they were.
TEST_F(ChangesTest, DeletedSiteThatAFileRefusesChangesNothing) {
    // One refusing file per case: the sites file in the first, Bob's log in the second.
    for (const char *refusing : {"Sites.qsf", "log/Bob.txt"}) {
        SCOPED_TRACE(refusing);
        SetUp();
        MakeReadOnly(refusing);
        const auto files = Files();
        const QList<TStringsite> sites = Sites;
        const SiteChange change = DeleteSite(1, profiles);
        EXPECT_FALSE(change.ok);
        EXPECT_EQ(change.kind, ReportKind::Error);
        EXPECT_TRUE(change.message.startsWith(QString(refusing) == "Sites.qsf"
                                                  ? "Cannot save sites data. Cannot open file"
                                                  : "Cannot save log data. Cannot open file"))
            << change.message.toStdString();
        EXPECT_EQ(Files(), files);
        EXPECT_EQ(Sites, sites);
        EXPECT_EQ(CategoryView, QList<qint32>({1, 3}));
        // Made writable again so that the next case's SetUp can rewrite it.
        ASSERT_EQ(::chmod(refusing, 0600), 0);
    }
}

TEST_F(ChangesTest, AddedProfileGetsALogOfNeverLines) {
    const ProfileChange change = AddProfile(NamedProfile("Cy"));
    ASSERT_TRUE(change.ok) << change.message.toStdString();
    EXPECT_EQ(Profiles.size(), 3);
    EXPECT_EQ(Profiles.last(), NamedProfile("Cy"));
    // One line per site, in the order of Sites, each ending in CRLF.
    EXPECT_EQ(FileBytes("log/Cy.txt"),
              "s0.example=0\r\ns1.example=0\r\ns2.example=0\r\ns3.example=0\r\ns4.example=0\r\n");
}

TEST_F(ChangesTest, ProfileNamesTheFilesCannotTakeAreRefused) {
    const struct {
        QString name;
        QString message; // its start
    } cases[] = {
        {"Ann", "Profile Name Already Exists"},
        {QString(31, u'n'), "Profile name is too long: at most 30 characters are kept."},
        {"../escape", "Profile name cannot be"},
        {"a/b", "Profile name cannot be"},
        {"..", "Profile name cannot be"},
        {"tab\tname", "Profile name cannot be"},
    };
    const auto files = Files();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const ProfileChange change = AddProfile(NamedProfile(c.name));
        EXPECT_FALSE(change.ok);
        EXPECT_EQ(change.kind, ReportKind::Error);
        EXPECT_TRUE(change.message.startsWith(c.message)) << change.message.toStdString();
        EXPECT_EQ(change.field, &TStringprofile::profilename);
    }
    EXPECT_EQ(Profiles.size(), 2);
    EXPECT_EQ(Files(), files);
    // "../escape" would have led to escape.txt beside the log folder.
    EXPECT_FALSE(QFileInfo::exists("escape.txt"));
}

// A log left by an earlier profile of that name that cannot be replaced
// stops the profile from being added.
TEST_F(ChangesTest, AddedProfileWhoseLogCannotBeWrittenIsRefused) {
    // A read-only log left under the new name blocks the add, since the add must replace it.
    ASSERT_TRUE(WriteFileBytes("log/Cy.txt", "left behind\r\n"));
    MakeReadOnly("log/Cy.txt");
    const auto files = Files();
    const ProfileChange change = AddProfile(NamedProfile("Cy"));
    EXPECT_FALSE(change.ok);
    EXPECT_TRUE(change.message.startsWith("Cannot save log data. Cannot open file"))
        << change.message.toStdString();
    EXPECT_EQ(Profiles.size(), 2);
    EXPECT_EQ(Files(), files);
}

TEST_F(ChangesTest, ReplacedProfileKeepsItsPlaceAndMayNotTakeAnotherName) {
    TStringprofile edited = Profiles[1];
    edited.city = "Elsewhere";
    // Index 1 may keep its own name, so only the city changes.
    ASSERT_TRUE(ReplaceProfile(1, edited).ok);
    EXPECT_EQ(Profiles[1], edited);

    const struct {
        int index;
        QString name;
        ReportKind kind;
        QString message; // its start
    } refused[] = {
        {1, "Ann", ReportKind::Error, "Profile name Already Exists"},
        {1, "a/b", ReportKind::Error, "Profile name cannot be"},
        {2, "Cy", ReportKind::Warning, "Please Select Item"},
        {-1, "Cy", ReportKind::Warning, "Please Select Item"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name.toStdString());
        const ProfileChange change = ReplaceProfile(c.index, NamedProfile(c.name));
        EXPECT_FALSE(change.ok);
        EXPECT_EQ(change.kind, c.kind);
        EXPECT_TRUE(change.message.startsWith(c.message)) << change.message.toStdString();
    }
    // No refused replace touched the profile that was accepted earlier.
    EXPECT_EQ(Profiles[1], edited);
}

TEST_F(ChangesTest, DeletedProfileTakesItsLogAndIsSavedAtOnce) {
    const ProfileChange change = DeleteProfile(0);
    ASSERT_TRUE(change.ok) << change.message.toStdString();
    EXPECT_EQ(Profiles, QList<TStringprofile>{NamedProfile("Bob")});
    EXPECT_FALSE(QFileInfo::exists("log/Ann.txt"));
    EXPECT_TRUE(QFileInfo::exists("log/Bob.txt"));
    QList<TStringprofile> saved;
    ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, saved).ok);
    EXPECT_EQ(saved, Profiles);

    // After the delete only index 0 is left, so 1 is now outside too.
    for (int index : {-1, 1}) {
        const ProfileChange outside = DeleteProfile(index);
        EXPECT_FALSE(outside.ok);
        EXPECT_EQ(outside.message, "Please Select Item");
    }
    EXPECT_EQ(Profiles.size(), 1);
}

// The profiles file refuses the save after the log was removed: the log
// comes back with its bytes.
TEST_F(ChangesTest, DeletedProfileThatItsFileRefusesKeepsItsLog) {
    // The log is removed before the profiles file refuses, so the log must be put back with its
    // bytes.
    MakeReadOnly(ProfilesFileName);
    const auto files = Files();
    const ProfileChange change = DeleteProfile(0);
    EXPECT_FALSE(change.ok);
    EXPECT_TRUE(change.message.startsWith("Cannot save profiles data. Cannot open file"))
        << change.message.toStdString();
    EXPECT_EQ(Files(), files);
    EXPECT_EQ(Profiles.size(), 2);
}

// A batch that fails puts back what its earlier steps wrote, a file that
// did not exist included, and says when it cannot.
TEST(FileBatch, FailedStepPutsBackTheEarlierOnes) {
    TempWorkDir dir;
    ASSERT_TRUE(WriteFileBytes("old.txt", "old"));
    // Each step replaces a file's contents with "new".
    const auto replace = [](const char *path) {
        return [path] { return SaveFileAtomically(path, "new"); };
    };
    // A step that fails after an optional action, which the second batch uses to block the
    // put-back.
    const auto failing = [](std::function<void()> before = {}) {
        return [before] {
            if (before)
                before();
            return FileOutcome::Failure("Disk full");
        };
    };

    FileBatch batch;
    batch.add("old.txt", replace("old.txt"), "Cannot save a. ");
    batch.add("made.txt", replace("made.txt"), "Cannot save b. ");
    batch.add("third.txt", failing(), "Cannot save c. ");
    const FileOutcome outcome = batch.run();
    EXPECT_FALSE(outcome.ok);
    // The failing step's prefix goes before its own error text.
    EXPECT_EQ(outcome.error, "Cannot save c. Disk full");
    EXPECT_EQ(FileBytes("old.txt"), "old");
    // made.txt did not exist before the batch, so putting it back means removing it.
    EXPECT_FALSE(QFileInfo::exists("made.txt"));
    EXPECT_FALSE(QFileInfo::exists("third.txt"));

    FileBatch stuck;
    stuck.add("old.txt", replace("old.txt"), "Cannot save a. ");
    // Making old.txt read-only before the failure blocks its put-back, so the error also names
    // old.txt by its absolute path.
    stuck.add("other.txt", failing([] { MakeReadOnly("old.txt"); }), "Cannot save b. ");
    const FileOutcome half = stuck.run();
    EXPECT_FALSE(half.ok);
    EXPECT_TRUE(half.error.startsWith("Cannot save b. Disk full Putting back \"" +
                                      QFileInfo("old.txt").absoluteFilePath() +
                                      "\" failed too: Cannot open file"))
        << half.error.toStdString();
}

} // namespace
