// Site passwords live in the data files in plain text, so every file the
// program writes is owner-only, and passwords never reach an output, a
// message or standard error unless asked for.

#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"
#include "support/recorder.h"
#include "support/runprocess.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A distinctive text, so a contains check on any output finds it only where the password leaked.
const QString Password = QStringLiteral("Hunter2-Sesame");

// Only the permission bits are kept. A failed stat gives 0, so a file that was never made fails
// the 0600 check.
mode_t ModeOf(const QString &path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TStringsite SiteWithPassword() {
    TStringsite site;
    site.name = "Board";
    site.url = "http://board.example/";
    site.login = true;
    site.username = "ann";
    site.password = Password;
    return site;
}

// Runs the data tool as its own process, feeding `input` to its standard input; the outcome
// carries the exit code and both output streams.
ProcessOutcome KelvaneData(const QStringList &args, const QByteArray &input = {}) {
    return RunProcess(KELVANE_DATA_EXE, args, input);
}

class Secrets : public ::testing::Test {
protected:
    // Under umask 022 a plain file would be made 0644, so seeing 0600 shows the program sets the
    // mode itself. The old mask is put back in the destructor.
    Secrets() : previousMask(::umask(022)) {}
    ~Secrets() override {
        ::umask(previousMask);
        Sites.clear();
        Profiles.clear();
    }
    TempWorkDir dir;
    RecordingReporter reporter;
    mode_t previousMask;
};

// A file path, relative to the working folder, and the action expected to create it.
struct Creation {
    const char *file;
    std::function<void()> create;
};

TEST_F(Secrets, EveryFileIsCreatedOwnerOnlyUnderUmask022) {
    const Creation creations[] = {
        {"Sites.qsf", [] { SaveSites(); }},
        {"Profile.qpf", [] { LoadProfiles(); }}, // a missing data file is made empty
        {"log/Ann.txt", [] { CreateLog("log/Ann"); }},
        {"log/Bob.txt", [] { WriteLog("log/Bob"); }},
        {"kelvane.ini", [] { IniFile("kelvane.ini").WriteInteger("log", "profile", 1); }},
        {"Imported.qsf",
         [] {
             // A header with no rows still makes the tool write Imported.qsf, so its mode can be
             // checked.
             ProcessOutcome made =
                 KelvaneData({"import", "sites", "--file", "Imported.qsf"},
                             "name,url,category,submitted,period,field,value,login,"
                             "loginurl,userfield,passfield,username,password\r\n");
             EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
         }},
    };
    // Set before the loop so SaveSites writes a record carrying the password.
    Sites = {SiteWithPassword()};
    for (const Creation &creation : creations) {
        creation.create();
        // Each mode is checked right after its own creation.
        EXPECT_EQ(ModeOf(dir.file(creation.file)), 0600u) << creation.file;
    }
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join('\n').toStdString();
}

TEST_F(Secrets, ExportLeavesPasswordsOutUnlessAsked) {
    Sites = {SiteWithPassword()};
    SaveSites();
    for (const char *format : {"csv", "json"}) {
        // Without --with-passwords the records are still exported, so "ann" shows up, but the
        // password appears on neither stream.
        const ProcessOutcome hidden = KelvaneData({"export", "sites", "--format", format});
        ASSERT_EQ(hidden.exitCode, 0) << hidden.err.toStdString();
        EXPECT_TRUE(hidden.out.contains("ann")) << "the export holds the records";
        EXPECT_FALSE(hidden.out.contains(Password.toUtf8())) << format;
        EXPECT_FALSE(hidden.err.contains(Password.toUtf8())) << format;

        // Asked for, the password reaches standard output only; standard error must still never
        // hold it.
        const ProcessOutcome shown =
            KelvaneData({"export", "sites", "--format", format, "--with-passwords"});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        EXPECT_TRUE(shown.out.contains(Password.toUtf8())) << format;
        EXPECT_FALSE(shown.err.contains(Password.toUtf8())) << format;
    }
}

// Passwords the data file cannot keep are refused without being repeated.
TEST_F(Secrets, RefusedImportsDoNotRepeatThePassword) {
    // The header names 13 columns and the row gives 12 values ending in a comma, so the password
    // appended to it is the 13th.
    const QByteArray header = "name,url,category,submitted,period,field,value,login,loginurl,"
                              "userfield,passfield,username,password\r\n";
    const QByteArray row = "Board,http://board.example/,0,0,0,,,true,,,,ann,";
    // Three copies make 42 bytes. The second input adds a CJK character, the third an extra
    // column, and the JSON inputs pair the same passwords with an over-long record and a numeric
    // url.
    const QByteArray tooLong = (Password + Password + Password).toUtf8();
    const QByteArray foreign = (Password + QStringLiteral("密")).toUtf8();
    const QList<QPair<QString, QByteArray>> inputs = {
        {"csv", header + row + tooLong + "\r\n"},
        {"csv", header + row + foreign + "\r\n"},
        {"csv", header + row + Password.toUtf8() + ",extra\r\n"},
        {"json", "[{\"name\":\"Board\",\"password\":\"" + tooLong + "\"}]"},
        {"json", "[{\"password\":\"" + foreign + "\",\"url\":5}]"},
    };
    for (const auto &[format, input] : inputs) {
        const ProcessOutcome refused = KelvaneData({"import", "sites", "--format", format}, input);
        // Every input holds the password, yet the refusal must exit with 1, explain itself on
        // standard error, and repeat it on neither stream.
        EXPECT_EQ(refused.exitCode, 1) << input.toStdString();
        EXPECT_FALSE(refused.err.isEmpty());
        EXPECT_FALSE(refused.err.contains(Password.toUtf8())) << refused.err.toStdString();
        EXPECT_FALSE(refused.out.contains(Password.toUtf8())) << refused.out.toStdString();
    }
}

// A failing save names the file, never what it holds.
TEST_F(Secrets, FailedSaveMessagesHoldNoPassword) {
    Sites = {SiteWithPassword()};
    // A folder in place of the sites file makes this in-process save fail.
    ASSERT_TRUE(QDir().mkdir(SitesFileName)); // a folder where the file should be
    SaveSites();
    // plain.txt is a regular file, so "plain.txt/inside.qsf" cannot be created and the tool's save
    // fails too.
    QFile plain("plain.txt");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const ProcessOutcome refused =
        KelvaneData({"import", "sites", "--file", "plain.txt/inside.qsf"},
                    "name,url,category,submitted,period,field,value,login,loginurl,"
                    "userfield,passfield,username,password\r\nB,u,0,0,0,,,true,,,,ann," +
                        Password.toUtf8() + "\r\n");

    // The reporter sees only the in-process failure; the tool's failure shows in its exit code and
    // standard error.
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_TRUE(reporter.entries[0].text.startsWith("Cannot save sites data. "));
    EXPECT_FALSE(reporter.entries[0].text.contains(Password));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(refused.err.contains(Password.toUtf8())) << refused.err.toStdString();
}

} // namespace
