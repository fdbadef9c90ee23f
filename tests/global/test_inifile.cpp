/*
 * Tests the settings file: integers, flags and strings are read with section and key names matched
 * without regard to case and fall back to the caller's default. Named settings map to fixed
 * sections, keys and defaults, and writes replace one entry while keeping the rest. A write that
 * cannot reach the file throws an error naming its absolute path and changes nothing. Each fixture
 * test points the process-wide settings path into its own temporary folder and afterwards resets
 * that path and the code page, so later tests see neither.
 */
#include "global/codepage.h"
#include "global/inifile.h"
#include "global/report.h"
#include "lockedfolder.h"
#include "support/recorder.h"
#include "support/workdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

void WriteText(const QString &path, const QByteArray &text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file closes when it goes out of scope, so the text is on disk before an IniFile reads
    // it.
    file.write(text);
}

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetSettingsPath(dir.file("kelvane.ini")); }
    void TearDown() override {
        SetSettingsPath({});
        SetCodePage(DefaultCodePage);
    }
    TempWorkDir dir;
    RecordingReporter reporter;
};

TEST_F(IniFileTest, ReadsIntegersByTheSettingsRules) {
    // A 0x prefix reads as hex and 0XFFFFFFFF wraps to -1; words, a bare 0x or bad hex digits give
    // the default; blanks around a key and its value are ignored.
    WriteText(SettingsPath(), "[Log]\nCategory=0x2\nsitenumber=letters\nprofile=-3\n"
                              "hexshort=0x\nhexbad=0xZZ\nbig=0XFFFFFFFF\nspaced = 7 \n"
                              "[option]\nautofill=2\nautologin=0\n");
    const IniFile ini;
    const struct {
        const char *key;
        int defaultValue;
        int expected;
    } cases[] = {{"category", 0, 2}, {"SITENUMBER", -1, -1}, {"profile", 5, -3},
                 {"hexshort", 9, 9}, {"hexbad", 4, 4},       {"big", 0, -1},
                 {"spaced", 0, 7},   {"absent", 11, 11}};
    for (const auto &c : cases)
        EXPECT_EQ(ini.ReadInteger("log", c.key, c.defaultValue), c.expected) << c.key;
    // autofill=2 reads as true and autologin=0 as false.
    EXPECT_TRUE(ini.ReadBool("option", "autofill", false));
    EXPECT_FALSE(ini.ReadBool("OPTION", "AutoLogin", true));
    EXPECT_TRUE(ini.ReadBool("option", "missing", true));
    EXPECT_EQ(ini.ReadInteger("nosection", "category", 3), 3);
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndCreatesNothing) {
    const IniFile ini;
    EXPECT_EQ(ini.ReadInteger("log", "category", 0), 0);
    EXPECT_EQ(ini.ReadString("additional", "additional1", "Additional1"), "Additional1");
    // Reading a missing file leaves no file behind.
    EXPECT_FALSE(QFileInfo::exists(SettingsPath()));
}

// The named settings keep the sections, keys and defaults that settings files
// already hold.
TEST_F(IniFileTest, NamedSettingsKeepTheStoredKeysAndDefaults) {
    WriteText(SettingsPath(), "[log]\ncategory=3\nsitenumber=4\nprofile=5\n"
                              "[option]\nautofill=1\nautologin=1\nfillchoices=0\n"
                              "[skin]\nskin=2\n[additional]\nadditional2=Feed URL\n");
    const IniFile stored;
    // empty.ini does not exist, so every read from it gives the setting's own default.
    const IniFile empty(dir.file("empty.ini"));
    const struct {
        const Setting<int> &setting;
        int stored, fallback;
    } numbers[] = {{CategorySetting, 3, 0},
                   {SiteRowSetting, 4, -1},
                   {ProfileSetting, 5, -1},
                   {SkinSetting, 2, -1}};
    for (const auto &c : numbers) {
        EXPECT_EQ(stored.Read(c.setting), c.stored) << c.setting.key.toStdString();
        EXPECT_EQ(empty.Read(c.setting), c.fallback) << c.setting.key.toStdString();
    }
    const struct {
        const Setting<bool> &setting;
        bool stored, fallback;
    } flags[] = {{AutoFillSetting, true, false},
                 {AutoLoginSetting, true, false},
                 {FillChoicesSetting, false, true}};
    for (const auto &c : flags) {
        EXPECT_EQ(stored.Read(c.setting), c.stored) << c.setting.key.toStdString();
        EXPECT_EQ(empty.Read(c.setting), c.fallback) << c.setting.key.toStdString();
    }
    EXPECT_EQ(stored.Read(AdditionalCaptionSetting(2)), "Feed URL");
    // A caption not in the file reads as "Additional" followed by its number.
    EXPECT_EQ(stored.Read(AdditionalCaptionSetting(3)), "Additional3");

    IniFile written(dir.file("written.ini"));
    written.Write(FillChoicesSetting, false);
    written.Write(SiteRowSetting, 7);
    written.Write(AdditionalCaptionSetting(1), "Feed URL");
    // Writes through named settings land under the same sections and keys as the direct reads,
    // with a false flag stored as 0.
    EXPECT_EQ(written.ReadInteger("option", "fillchoices", -9), 0);
    EXPECT_EQ(written.ReadInteger("log", "sitenumber", -9), 7);
    EXPECT_EQ(written.ReadString("additional", "additional1", ""), "Feed URL");
}

TEST_F(IniFileTest, WritesRoundTripAndKeepOtherEntries) {
    // Under umask 022 new files would still get group and other read bits, so the check at the end
    // shows the writer making the file owner-only.
    const mode_t previousMask = ::umask(022);
    IniFile ini;
    ini.WriteInteger("log", "category", 3);
    ini.WriteInteger("log", "sitenumber", -1);
    ini.WriteBool("option", "autofill", true);
    ini.WriteString("additional", "additional1", QString::fromUtf8("Sk\u00e5l"));
    // Section and key match without regard to case, so this replaces category rather than adding a
    // second entry, leaving one lower-case key.
    ini.WriteInteger("LOG", "Category", 4);
    ::umask(previousMask);
    EXPECT_EQ(ini.ReadInteger("log", "category", 0), 4);
    EXPECT_EQ(ini.ReadInteger("log", "sitenumber", 0), -1);
    EXPECT_TRUE(ini.ReadBool("option", "autofill", false));
    EXPECT_EQ(ini.ReadString("additional", "additional1", ""), QString::fromUtf8("Sk\u00e5l"));

    QFile file(SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[log]")) << text.constData();
    EXPECT_TRUE(text.contains("sitenumber=-1")) << text.constData();
    EXPECT_TRUE(text.contains("autofill=1")) << text.constData();
    // The text is stored as one byte in the code page, not as UTF-8.
    EXPECT_TRUE(text.contains("Sk\xE5l")) << text.constData();
    EXPECT_EQ(text.count("category"), 1) << text.constData();
    // 0x0077 covers the group and other permission flags of QFileDevice, so none of them may be
    // set.
    EXPECT_EQ(QFileInfo(SettingsPath()).permissions() & 0x0077, 0);
}

TEST_F(IniFileTest, StringsReadTrimmedUnquotedAndCutAt2047) {
    WriteText(SettingsPath(), "[additional]\nadditional1=" + QByteArray(3000, 'a') +
                                  "\nadditional2=  Spaced Out  \nadditional3=\"  kept  \"\n");
    const IniFile ini;
    // Values are cut to 2047 characters, blanks around them are trimmed, and a pair of double
    // quotes keeps the blanks inside.
    EXPECT_EQ(ini.ReadString("additional", "additional1", "x").size(), 2047);
    EXPECT_EQ(ini.ReadString("additional", "additional2", "x"), "Spaced Out");
    EXPECT_EQ(ini.ReadString("additional", "additional3", "x"), "  kept  ");

    IniFile writer;
    writer.WriteString("additional", "additional4", " outer blanks ");
    // A string written with outer blanks must read back with them.
    EXPECT_EQ(writer.ReadString("additional", "additional4", "x"), " outer blanks ");
}

TEST_F(IniFileTest, UnwritableFileThrowsWithItsFullPath) {
    WriteText(SettingsPath(), "[log]\ncategory=1\n");
    QFile::setPermissions(SettingsPath(), QFileDevice::ReadOwner);
    IniFile ini;
    try {
        ini.WriteInteger("log", "category", 5);
        FAIL() << "no error";
    } catch (const KelvaneError &e) {
        EXPECT_EQ(e.message(),
                  "Unable to write to " + QFileInfo(SettingsPath()).absoluteFilePath());
    }
    // The failed write leaves the stored value in place.
    EXPECT_EQ(ini.ReadInteger("log", "category", 0), 1);
}

TEST_F(IniFileTest, UnwritableFolderThrows) {
    QDir().mkdir("locked");
    const QString path = dir.file("locked/app.ini");
    IniFile ini(path);
    LockedFolder locked("locked");
    EXPECT_THROW(ini.WriteBool("option", "autologin", true), KelvaneError);
    // A write into a folder that cannot take new files throws and creates no file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(SettingsPath, ReplacesTheExecutableExtension) {
    SetSettingsPath({});
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    // With no path set, the settings file sits next to the executable, named after it with .ini
    // appended.
    EXPECT_EQ(SettingsPath(), exe.absoluteDir().filePath(exe.fileName() + ".ini"));
    SetSettingsPath("/somewhere/else.ini");
    EXPECT_EQ(SettingsPath(), "/somewhere/else.ini");
    SetSettingsPath({});
}

TEST_F(IniFileTest, CodePageSettingIsApplied) {
    WriteText(SettingsPath(), "[option]\ncodepage=1251\n");
    // A number in the setting becomes its CP name, 1251 giving CP1251, with no report.
    ApplyCodePageSetting();
    EXPECT_EQ(CodePageName(), "CP1251");
    EXPECT_TRUE(reporter.entries.isEmpty());
    // Anything else is said once, naming the setting, and windows-1252 used.
    for (const char *name : {"bogus", "UTF-16"}) {
        reporter.clear();
        WriteText(SettingsPath(), QByteArray("[option]\ncodepage=") + name + "\n");
        ApplyCodePageSetting();
        EXPECT_EQ(CodePageName(), "windows-1252") << name;
        ASSERT_EQ(reporter.entries.size(), 1) << name;
        EXPECT_EQ(reporter.entries[0].kind, ReportKind::Warning);
        EXPECT_TRUE(reporter.entries[0].text.contains(QString("\"%1\"").arg(name)));
        EXPECT_TRUE(reporter.entries[0].text.contains("windows-1252 is used"));
    }
}

} // namespace
