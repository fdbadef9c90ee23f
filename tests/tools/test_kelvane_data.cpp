/*
 * These tests run the kelvane-data executable as a child process in a temporary working folder,
 * with stdin fed from a byte array. They check its exit code, its stdout and stderr, and the bytes
 * of the data files it leaves behind. SetUp saves sample sites and profiles files into that folder
 * before each test, so every case starts from the same known files. Exports go to stdout, and
 * imports read stdin and write the data file. A refused import must exit with 1, name the row and
 * field in stderr, and leave the file byte-identical. The last tests start a guarded Kelvane on
 * the same folder to check that its folder lock blocks imports.
 */
#include "global/datafiles.h"
#include "global/global.h"
#include "global/recordfields.h"
#include "global/version.h"
#include "support/everyfield.h"
#include "support/runprocess.h"
#include "support/workdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// stdout stays raw bytes so that exports can be compared byte for byte, while stderr is decoded
// into a QString for message checks.
Outcome KelvaneData(const QStringList &args, const QByteArray &input = {}) {
    ProcessOutcome run = RunProcess(KELVANE_DATA_EXE, args, input);
    return {run.exitCode, run.out, QString::fromLocal8Bit(run.err)};
}

// A file that cannot be opened reads as an empty array.
QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first record exercises CSV quoting: its name holds a comma, double quotes and non-ASCII
// text, its url holds a comma, its value a CR LF, and its password a comma and a quote. The second
// has padded spaces, a 510-character url, a fractional submitted time and a negative period. The
// third is all defaults.
QList<TStringsite> SampleSites() {
    TStringsite a;
    a.name = QString::fromUtf8("Caf\u00e9, \"Quoted\" \u20ac");
    a.url = "http://www.a.example/submit?x=1,2";
    a.category = 6;
    a.submitted = 40500;
    a.period = 30;
    a.field = "|title|,|description|";
    a.value = "|Title|,|line one\r\nline two|";
    a.login = true;
    a.loginurl = "http://www.a.example/login";
    a.userfield = "user";
    a.passfield = "pass";
    a.username = "ann";
    a.password = "p,w\"1";
    TStringsite b;
    b.name = " padded ";
    b.url = QString(510, 'u');
    b.submitted = 40499.5;
    b.period = -1;
    return {a, b, TStringsite{}};
}

// The first profile has non-ASCII text, a 10200-character longdesc and a line break in shortdesc.
// The second is all defaults and has every field empty.
QList<TStringprofile> SampleProfiles() {
    TStringprofile p;
    p.profilename = "Main";
    p.firstname = "Ann";
    p.city = QString::fromUtf8("Z\u00fcrich");
    p.longdesc = QString(10200, 'L');
    p.shortdesc = "two\nlines";
    p.lisence = "ABC";
    return {p, TStringprofile{}};
}

class KelvaneDataTest : public ::testing::Test {
protected:
    // ASSERT aborts the test if either file cannot be saved, so no test runs against missing
    // files.
    void SetUp() override {
        ASSERT_TRUE(SaveSitesFile(SitesFileName, SampleSites()).ok);
        ASSERT_TRUE(SaveProfilesFile(ProfilesFileName, SampleProfiles()).ok);
    }
    // The tests use relative file names and give dir.path() to Kelvane as its working directory,
    // so the data files live in this folder.
    TempWorkDir dir;
};

TEST_F(KelvaneDataTest, HelpPrintsUsage) {
    const Outcome run = KelvaneData({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains("export sites|profiles")) << run.out.constData();
    EXPECT_TRUE(run.out.contains("import sites|profiles")) << run.out.constData();
    EXPECT_EQ(KelvaneData({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(KelvaneData({"export", "everything"}).exitCode, 2);
}

TEST_F(KelvaneDataTest, VersionIsTheBuildsOwn) {
    const Outcome run = KelvaneData({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("kelvane-data ") + KelvaneVersion() + "\n");
    EXPECT_TRUE(QByteArray(KelvaneVersion()).startsWith(KELVANE_PROJECT_VERSION));
}

// For both kinds and both formats, the data file is exported, deleted and then imported from the
// export. The import must recreate the file with exactly its original bytes, passwords included.
TEST_F(KelvaneDataTest, ExportImportRoundTripsEveryByte) {
    for (const char *kind : {"sites", "profiles"}) {
        const QString file = QString(kind) == "sites" ? SitesFileName : ProfilesFileName;
        const QByteArray original = ReadBytes(file);
        for (const char *format : {"csv", "json"}) {
            const Outcome out =
                KelvaneData({"export", kind, "--format", format, "--with-passwords"});
            ASSERT_EQ(out.exitCode, 0) << out.err.toStdString();
            // Removing the file first ensures the compared bytes come from the import and not from
            // the file left in place.
            ASSERT_TRUE(QFile::remove(file));
            const Outcome in = KelvaneData({"import", kind, "--format", format}, out.out);
            ASSERT_EQ(in.exitCode, 0) << kind << format << in.err.toStdString();
            EXPECT_EQ(ReadBytes(file), original) << kind << " " << format;
        }
    }
}

// Exports the data file as JSON and CSV: every field of the table under its
// own name, in table order, with the record's value; each export imports
// back to the same bytes.
template <typename Record, std::size_t N>
void ExpectEveryFieldRoundTrips(const std::array<RecordField<Record>, N> &fields, const char *kind,
                                const QString &file, const QList<Record> &records) {
    const QByteArray original = ReadBytes(file);
    const Outcome json = KelvaneData({"export", kind, "--format", "json", "--with-passwords"});
    const Outcome csv = KelvaneData({"export", kind, "--with-passwords"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();

    // The JSON export holds one object per record, in file order.
    const QJsonArray objects = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(objects.size(), records.size());
    QStringList names;
    for (const RecordField<Record> &field : fields)
        names.append(field.name);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QJsonObject object = objects[i].toObject();
        // Each object must have exactly N keys, so it holds no key beyond the table's fields.
        EXPECT_EQ(object.size(), qsizetype(N));
        for (const RecordField<Record> &field : fields) {
            // field.member holds a pointer to a member of the record; std::visit reads that member
            // from the i-th record and wraps it in a QJsonValue for comparison.
            const QJsonValue value = std::visit(
                [&](auto member) { return QJsonValue(records[i].*member); }, field.member);
            EXPECT_EQ(object.value(field.name), value) << kind << " " << field.name;
        }
    }
    // The CSV header is everything before the first CR LF, and it must equal the table's field
    // names joined by commas.
    EXPECT_EQ(csv.out.left(csv.out.indexOf("\r\n")), names.join(',').toLatin1());

    // Each export is imported into a freshly removed file, and the result must match the saved
    // bytes.
    for (const Outcome *exported : {&json, &csv}) {
        const char *format = exported == &json ? "json" : "csv";
        ASSERT_TRUE(QFile::remove(file));
        const Outcome in = KelvaneData({"import", kind, "--format", format}, exported->out);
        ASSERT_EQ(in.exitCode, 0) << kind << " " << format << in.err.toStdString();
        EXPECT_EQ(ReadBytes(file), original) << kind << " " << format;
    }
}

// The sample files from SetUp are overwritten with the every-field records before both tables are
// checked.
TEST_F(KelvaneDataTest, EveryFieldOfTheTablesRoundTripsUnderItsOwnName) {
    const QList<TStringsite> sites = {SiteWithEveryField(0), SiteWithEveryField(1)};
    const QList<TStringprofile> profiles = {ProfileWithEveryField(0), ProfileWithEveryField(1)};
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);
    ASSERT_TRUE(SaveProfilesFile(ProfilesFileName, profiles).ok);
    ExpectEveryFieldRoundTrips(SiteFields, "sites", SitesFileName, sites);
    ExpectEveryFieldRoundTrips(ProfileFields, "profiles", ProfilesFileName, profiles);
}

TEST_F(KelvaneDataTest, CsvHasTheHeaderInDeclaredOrderAndQuotes) {
    const Outcome run = KelvaneData({"export", "sites", "--with-passwords"});
    ASSERT_EQ(run.exitCode, 0);
    // Splitting on '\n' leaves each CSV line ending in '\r', which is why the expected header ends
    // with "\r".
    const QList<QByteArray> lines = run.out.split('\n');
    EXPECT_EQ(lines[0], "name,url,category,submitted,period,field,value,login,loginurl,"
                        "userfield,passfield,username,password\r");
    // The name is quoted because of its comma, with its inner quotes doubled and é and € as UTF-8
    // bytes. The url is quoted for its comma, and numbers are unquoted, so submitted 40500 prints
    // with no decimals.
    EXPECT_TRUE(lines[1].startsWith("\"Caf\xC3\xA9, \"\"Quoted\"\" \xE2\x82\xAC\","
                                    "\"http://www.a.example/submit?x=1,2\",6,40500,30,"))
        << lines[1].constData();
    // Either form of the padded name is accepted, so this only fixes that its spaces survive in
    // the output.
    EXPECT_TRUE(run.out.contains(",\" padded \",") || run.out.contains("\r\n padded ,"))
        << run.out.constData();
}

TEST_F(KelvaneDataTest, PasswordsAreLeftOutUnlessAsked) {
    const Outcome csv = KelvaneData({"export", "sites"});
    ASSERT_EQ(csv.exitCode, 0);
    // Without --with-passwords, the first site's row ends ",ann,\r\n": the username is kept and
    // the password column is empty.
    EXPECT_FALSE(csv.out.contains("p,w")) << csv.out.constData();
    EXPECT_TRUE(csv.out.contains(",ann,\r\n")) << csv.out.constData();

    const Outcome json = KelvaneData({"export", "sites", "--format", "json"});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray records = QJsonDocument::fromJson(json.out).array();
    ASSERT_EQ(records.size(), 3);
    // In JSON the password key is still present on every record, with an empty value.
    for (const auto &record : records) {
        ASSERT_TRUE(record.toObject().contains("password"));
        EXPECT_EQ(record.toObject().value("password").toString(), "");
    }
    // submitted is exported as a JSON number, and 40499.5 keeps its fraction.
    EXPECT_EQ(records[0].toObject().value("submitted").toDouble(), 40500);
    EXPECT_EQ(records[1].toObject().value("submitted").toDouble(), 40499.5);

    const Outcome all = KelvaneData({"export", "sites", "--format", "json", "--with-passwords"});
    EXPECT_EQ(QJsonDocument::fromJson(all.out).array()[0].toObject().value("password").toString(),
              "p,w\"1");
}

TEST_F(KelvaneDataTest, AppendAddsAfterTheExistingRecords) {
    // The object gives every profile key explicitly, all empty except the name. With --append, the
    // two sample profiles stay first and unchanged, and the new one becomes the third.
    const Outcome in = KelvaneData({"import", "profiles", "--append", "--format", "json"},
                                   R"([{"profilename":"Extra","firstname":"","lastname":"",
        "fullname":"","email":"","address1":"","address2":"","city":"","state":"",
        "country":"","zip":"","phone":"","organization":"","job":"","url":"","title":"",
        "subtitle":"","keyword":"","shortdesc":"","longdesc":"","category":"",
        "subcategory":"","optional1":"","optional2":"","optional3":"","optional4":"",
        "optional5":"","padurl":"","regnow":"","shareit":"","plimus":"","backlink":"",
        "lisence":""}])");
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    QList<TStringprofile> profiles;
    ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, profiles).ok);
    ASSERT_EQ(profiles.size(), 3);
    EXPECT_EQ(profiles[0], SampleProfiles()[0]);
    EXPECT_EQ(profiles[2].profilename, "Extra");
}

TEST_F(KelvaneDataTest, FileOptionNamesAnotherFile) {
    const Outcome out = KelvaneData({"export", "sites", "--with-passwords"});
    // The import writes to copy.qsf instead of the default sites file, and the copy must match it
    // byte for byte.
    const Outcome in = KelvaneData({"import", "sites", "--file", "copy.qsf"}, out.out);
    ASSERT_EQ(in.exitCode, 0) << in.err.toStdString();
    EXPECT_EQ(ReadBytes("copy.qsf"), ReadBytes(SitesFileName));
    // 0x0077 covers the Qt group and other permission bits, so the written file must grant nothing
    // beyond its owner.
    EXPECT_EQ(QFileInfo("copy.qsf").permissions() & 0x0077, 0);
    // Exporting a file that does not exist still exits with 0 and does not create the file.
    const Outcome missing = KelvaneData({"export", "sites", "--file", "none.qsf"});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists("none.qsf"));
}

// The CSV header lists the thirteen site columns in declared order, as the export writes them.
const char *SiteHeader = "name,url,category,submitted,period,field,value,login,loginurl,"
                         "userfield,passfield,username,password\r\n";

QByteArray SiteCsv(const QByteArray &row) {
    return SiteHeader + row + "\r\n";
}

// GoodRow is a valid data row with 13 fields, used wherever a case needs a row that passes.
const char *GoodRow = "A,a.example,1,0,0,,,false,,,,,";

TEST_F(KelvaneDataTest, BadInputIsRefusedAndTheFileUntouched) {
    const struct {
        const char *format;
        QByteArray input;
        const char *message; // a part of the refusal
    } cases[] = {
        {"csv", "", "empty"},
        {"csv", "name,url\r\n", "missing column \"category\""},
        {"csv", QByteArray(SiteHeader).replace("login,", "logon,"), "unknown column \"logon\""},
        {"csv", QByteArray(SiteHeader).replace("url,", "name,"), "column \"name\" appears twice"},
        {"csv", SiteCsv(GoodRow) + "B,b.example,9,0,0,,,false,,,,,\r\n",
         "row 2, field \"category\": 9 is outside 0..6"},
        {"csv", SiteCsv("A,a.example,-1,0,0,,,false,,,,,"), "row 1, field \"category\""},
        {"csv", SiteCsv("A,a.example,1,yesterday,0,,,false,,,,,"), "row 1, field \"submitted\""},
        {"csv", SiteCsv("A,a.example,1,0,7.5,,,false,,,,,"), "row 1, field \"period\""},
        {"csv", SiteCsv("A,a.example,1,0,99999999999,,,false,,,,,"), "row 1, field \"period\""},
        {"csv", SiteCsv("A,a.example,1,0,0,,,maybe,,,,,"), "row 1, field \"login\""},
        {"csv", SiteCsv("A,a.example,1,0,0,,,false,,,,"), "row 1: 12 fields"},
        {"csv", SiteCsv(QByteArray(51, 'n') + ",a.example,1,0,0,,,false,,,,,"),
         "row 1, field \"name\": the text is 51 characters long; the data file keeps at most 50"},
        {"csv", SiteCsv("A,a.example,1,0,0,,,false,,,,," + QByteArray(31, 'p')),
         "row 1, field \"password\""},
        {"csv", SiteCsv("\xE4\xB8\xAD,a.example,1,0,0,,,false,,,,,"), "row 1, field \"name\""},
        {"csv", SiteCsv("A,\"a.example,1,0,0,,,false,,,,,"), "malformed CSV"},
        {"csv", SiteCsv("A,a\"b,1,0,0,,,false,,,,,"), "malformed CSV"},
        {"csv", SiteCsv("\xFF\xFE,a.example,1,0,0,,,false,,,,,"), "not valid UTF-8"},
        {"json", "[{\"name\": 1}", "malformed JSON"},
        {"json", "{}", "expected an array"},
        {"json", "[1]", "row 1: expected an object"},
        {"json", R"([{"name":"A"}])", "row 1, field \"url\": missing"},
        {"json", R"([{"name":"A"},{"name":"B","url":"b","name":"C"}])",
         "row 2: the key \"name\" appears twice"},
        {"csv", SiteCsv("A,a.example,1,1e300,0,,,false,,,,,"), "row 1, field \"submitted\""},
        {"csv", SiteCsv("A,a.example,1,-1e7,0,,,false,,,,,"), "row 1, field \"submitted\""},
        {"csv", SiteCsv("A,a.example,1,0,0,|x|,,false,,,,,"),
         "row 1 (\"A\"): the field list has 1 items and the value list 0"},
        {"csv", SiteCsv(GoodRow) + "B,http://www.a.example/other,1,0,0,,,false,,,,,\r\n",
         "row 2 (\"B\"): the domain \"a.example\" is already used by row 1 (\"A\")"},
    };
    const QByteArray before = ReadBytes(SitesFileName);
    for (const auto &c : cases) {
        const Outcome run = KelvaneData({"import", "sites", "--format", c.format}, c.input);
        EXPECT_EQ(run.exitCode, 1) << c.input.constData();
        EXPECT_TRUE(run.err.contains(c.message))
            << "expected: " << c.message << "\ngot: " << run.err.toStdString();
        EXPECT_EQ(ReadBytes(SitesFileName), before) << c.input.constData();
    }
}

// Each case starts from a valid JSON export and changes one key of the second record. The cases
// cover a wrong type, an out-of-range number, a fraction for period, a 511-character url and an
// unknown key. Every refusal must name "row 2" and the field.
TEST_F(KelvaneDataTest, BadJsonValuesNameTheRecordAndField) {
    const Outcome good = KelvaneData({"export", "sites", "--format", "json"});
    ASSERT_EQ(good.exitCode, 0);
    const QJsonArray records = QJsonDocument::fromJson(good.out).array();
    const struct {
        const char *field;
        QJsonValue value;
    } cases[] = {
        {"submitted", 1e300},   {"category", 7}, {"category", "1"}, {"period", 1.5},
        {"submitted", "40500"}, {"login", 1},    {"name", 5},       {"url", QString(511, 'u')},
        {"unknown", "x"}};
    const QByteArray before = ReadBytes(SitesFileName);
    for (const auto &c : cases) {
        // Each case edits a fresh copy of the records, so changes do not pile up from one case to
        // the next.
        QJsonArray changed = records;
        QJsonObject second = changed[1].toObject();
        second.insert(c.field, c.value);
        changed[1] = second;
        const Outcome run =
            KelvaneData({"import", "sites", "--format", "json"}, QJsonDocument(changed).toJson());
        EXPECT_EQ(run.exitCode, 1) << c.field;
        EXPECT_TRUE(run.err.contains(QString("row 2")) && run.err.contains(c.field))
            << run.err.toStdString();
        EXPECT_EQ(ReadBytes(SitesFileName), before);
    }
}

// Profile names are refused if they contain a slash, if they are "..", or if the same name appears
// twice. The error names the row and the name.
TEST_F(KelvaneDataTest, ProfileNamesFollowTheEditorsRules) {
    const struct {
        QByteArray input;
        const char *message;
    } cases[] = {
        {R"([{"profilename":"a/b"}])", "row 1 (\"a/b\"): a profile name cannot be"},
        {R"([{"profilename":".."}])", "row 1 (\"..\"): a profile name cannot be"},
        {R"([{"profilename":"Ann"},{"profilename":"Ann"}])",
         "row 2 (\"Ann\"): the profile name is already used by row 1"},
    };
    const QByteArray before = ReadBytes(ProfilesFileName);
    for (const auto &c : cases) {
        // Every other field empty, as the export writes it.
        QJsonArray records = QJsonDocument::fromJson(c.input).array();
        // The second sample profile is all defaults, so its exported object has every key with an
        // empty value. Each test record copies that object and sets only its profilename.
        const QJsonArray blank =
            QJsonDocument::fromJson(KelvaneData({"export", "profiles", "--format", "json"}).out)
                .array();
        for (qsizetype i = 0; i < records.size(); ++i) {
            QJsonObject record = blank[1].toObject();
            record.insert("profilename", records[i].toObject().value("profilename"));
            records[i] = record;
        }
        const Outcome run = KelvaneData({"import", "profiles", "--format", "json"},
                                        QJsonDocument(records).toJson());
        EXPECT_EQ(run.exitCode, 1) << c.input.constData();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
        EXPECT_EQ(ReadBytes(ProfilesFileName), before);
    }
}

// A line break in a one-line text would split a log line or a list item, and a
// NUL cuts any text short: both are refused, naming the row and the field,
// and nothing is written. The texts the editors show on several lines keep
// their line breaks and tabs.
TEST_F(KelvaneDataTest, ControlCharactersAreRefusedWhereTheyWouldBreakTheFiles) {
    // nul holds a single U+0000 character.
    const QString nul(QChar(0));
    const struct {
        const char *kind;
        const char *field;
        QString text;
        const char *message;
    } refused[] = {
        {"sites", "name", "Two\nlines", "character 4 is a line break (U+000A)"},
        {"sites", "url", "http://b.example/\r\nx", "character 18 is a line break (U+000D)"},
        {"sites", "username", "ann\tx", "character 4 is a control character (U+0009)"},
        {"sites", "password", QString("pw") + QChar(0x7F),
         "character 3 is a control character (U+007F)"},
        {"sites", "field", "|a" + nul + "|", "character 3 is a NUL (U+0000)"},
        {"sites", "value", "||" + nul, "character 3 is a NUL (U+0000)"},
        {"profiles", "city", "Z\nrich", "character 2 is a line break (U+000A)"},
        {"profiles", "firstname", "\x1b[1mAnn", "character 1 is a control character (U+001B)"},
        {"profiles", "longdesc", "long" + nul, "character 5 is a NUL (U+0000)"},
    };
    const QByteArray sitesBefore = ReadBytes(SitesFileName);
    const QByteArray profilesBefore = ReadBytes(ProfilesFileName);
    // Character positions in the messages count from 1: "Two\nlines" has its line break at
    // character 4.
    for (const auto &c : refused) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.field);
        // Each case rebuilds its input from a fresh export and changes one field of the second
        // record.
        QJsonArray records =
            QJsonDocument::fromJson(KelvaneData({"export", c.kind, "--format", "json"}).out)
                .array();
        QJsonObject second = records[1].toObject();
        second.insert(c.field, c.text);
        records[1] = second;
        const Outcome run =
            KelvaneData({"import", c.kind, "--format", "json"}, QJsonDocument(records).toJson());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(
            run.err.contains(QStringLiteral("row 2, field \"%1\": %2").arg(c.field, c.message)))
            << run.err.toStdString();
        EXPECT_EQ(ReadBytes(SitesFileName), sitesBefore);
        EXPECT_EQ(ReadBytes(ProfilesFileName), profilesBefore);
    }
    // A CR LF inside a quoted CSV field is also refused in a one-line field, and the CR is
    // reported at character 2.
    const Outcome csv =
        KelvaneData({"import", "sites"}, SiteCsv("\"A\r\nB\",a.example,1,0,0,,,false,,,,,"));
    EXPECT_EQ(csv.exitCode, 1);
    EXPECT_TRUE(csv.err.contains("row 1, field \"name\": character 2 is a line break (U+000D)"))
        << csv.err.toStdString();
    EXPECT_EQ(ReadBytes(SitesFileName), sitesBefore);

    // The multi-line texts keep their tabs and line breaks: value in sites, and address1 and
    // optional5 in profiles. These are saved to separate files, exported with --file and imported
    // into the default files, and the loaded records must match.
    QList<TStringsite> sites = SampleSites();
    sites[1].field = "|about|";
    sites[1].value = "|one\r\ntwo\tthree|";
    QList<TStringprofile> profiles = SampleProfiles();
    profiles[1].address1 = "1 Main Street\nFlat 2";
    profiles[1].optional5 = "a\tb\r\nc";
    ASSERT_TRUE(SaveSitesFile("multi.qsf", sites).ok);
    ASSERT_TRUE(SaveProfilesFile("multi.qpf", profiles).ok);
    const Outcome sitesIn = KelvaneData(
        {"import", "sites"}, KelvaneData({"export", "sites", "--file", "multi.qsf"}).out);
    const Outcome profilesIn = KelvaneData(
        {"import", "profiles"}, KelvaneData({"export", "profiles", "--file", "multi.qpf"}).out);
    EXPECT_EQ(sitesIn.exitCode, 0) << sitesIn.err.toStdString();
    EXPECT_EQ(profilesIn.exitCode, 0) << profilesIn.err.toStdString();
    QList<TStringsite> sitesRead;
    QList<TStringprofile> profilesRead;
    ASSERT_TRUE(LoadSitesFile(SitesFileName, sitesRead).ok);
    ASSERT_TRUE(LoadProfilesFile(ProfilesFileName, profilesRead).ok);
    EXPECT_EQ(sitesRead[1].value, sites[1].value);
    EXPECT_EQ(profilesRead[1].address1, profiles[1].address1);
    EXPECT_EQ(profilesRead[1].optional5, profiles[1].optional5);
}

// With --append the records already in the file count too.
TEST_F(KelvaneDataTest, AppendRefusesNamesAndDomainsTheFileHas) {
    // Importing the file's own export with --append repeats every domain and profile name, so both
    // imports must be refused.
    const Outcome sites = KelvaneData({"export", "sites"});
    const Outcome profiles = KelvaneData({"export", "profiles"});
    const QByteArray before = ReadBytes(SitesFileName);
    const QByteArray profilesBefore = ReadBytes(ProfilesFileName);

    const Outcome again = KelvaneData({"import", "sites", "--append"}, sites.out);
    const Outcome twice = KelvaneData({"import", "profiles", "--append"}, profiles.out);

    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.err.contains("is already used by the site")) << again.err.toStdString();
    EXPECT_EQ(twice.exitCode, 1);
    EXPECT_TRUE(twice.err.contains("is already used by a profile already in the file"))
        << twice.err.toStdString();
    EXPECT_EQ(ReadBytes(SitesFileName), before);
    EXPECT_EQ(ReadBytes(ProfilesFileName), profilesBefore);
}

// A sparse file of 1 TB once crashed the loader: now it is refused, saying why.
TEST_F(KelvaneDataTest, FileLargerThanMemoryIsRefused) {
    QFile file(SitesFileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 1 << 40 is 1099511627776 bytes, and the file gets that size without any data being written.
    ASSERT_TRUE(file.resize(qint64(1) << 40));
    file.close();

    const Outcome run = KelvaneData({"export", "sites"});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("of memory")) << run.err.toStdString();
}

TEST_F(KelvaneDataTest, EveryCommandExplainsItselfWithHelp) {
    // Every subcommand must answer both --help and -h with exit code 0 and a usage line that
    // starts with its own name.
    for (const char *command : {"export", "import", "parse", "check"}) {
        for (const char *help : {"--help", "-h"}) {
            const Outcome run = KelvaneData({command, help});
            EXPECT_EQ(run.exitCode, 0) << command;
            EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: kelvane-data ") + command + ' '))
                << run.out.constData();
        }
    }
}

// A running Kelvane saves its own tables over the file when it closes: an
// import meanwhile would be lost, so it is refused, naming the folder.
TEST_F(KelvaneDataTest, ImportIsRefusedWhileKelvaneRunsOnTheFolder) {
    // A guarded Kelvane is started in the test folder. The test waits up to 30 s for it to print
    // "running\n" before trying any import.
    QProcess kelvane;
    kelvane.setWorkingDirectory(dir.path());
    kelvane.start(KELVANE_GUARDED, {});
    ASSERT_TRUE(kelvane.waitForReadyRead(30000));
    ASSERT_EQ(kelvane.readLine(), "running\n");
    const QByteArray input = KelvaneData({"export", "sites"}).out;
    const QByteArray before = ReadBytes(SitesFileName);

    // An import into this folder is refused even with --append. An import into a file in a
    // subfolder, "other", goes through.
    const Outcome refused = KelvaneData({"import", "sites", "--append"}, input);
    ASSERT_TRUE(QDir().mkdir(dir.file("other")));
    const Outcome elsewhere =
        KelvaneData({"import", "sites", "--file", dir.file("other/Sites.qsf")}, input);

    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Kelvane is running on this folder; close it first"))
        << refused.err.toStdString();
    // The refusal names the folder by its canonical path.
    EXPECT_TRUE(refused.err.contains(QFileInfo(dir.path()).canonicalFilePath()));
    EXPECT_EQ(ReadBytes(SitesFileName), before);
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err.toStdString();

    // Once Kelvane is killed and finished, an import into the folder succeeds again.
    kelvane.kill();
    kelvane.waitForFinished();
    EXPECT_EQ(KelvaneData({"import", "sites"}, input).exitCode, 0);
}

// The lock is the folder's own file: a Kelvane that keeps its runtime files
// elsewhere (another login's session) still stops an import, an import run
// without a runtime folder warns of none, and the file a killed Kelvane left
// behind stops nothing.
TEST_F(KelvaneDataTest, ImportMeetsTheFolderLockFromAnyRuntimeFolder) {
    // The XDG_RUNTIME_DIR variable is set only for the duration of run. An empty name unsets it;
    // otherwise the folder is created with owner-only permissions and the variable is pointed at
    // it. Afterwards the previous value is restored, or the variable is unset if it was unset
    // before. A process started inside run inherits that environment.
    const auto withRuntimeFolder = [&](const QString &runtime, const auto &run) {
        const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty()) {
            qunsetenv("XDG_RUNTIME_DIR");
        } else {
            EXPECT_TRUE(QDir().mkpath(runtime));
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        run();
        if (previous.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", previous);
    };
    QProcess kelvane;
    kelvane.setWorkingDirectory(dir.path());
    // Kelvane runs with runtime-a as its runtime folder, so the imports below use a different
    // runtime folder or none at all.
    withRuntimeFolder(dir.file("runtime-a"), [&] { kelvane.start(KELVANE_GUARDED, {}); });
    ASSERT_TRUE(kelvane.waitForReadyRead(30000));
    ASSERT_EQ(kelvane.readLine(), "running\n");
    const QByteArray input = KelvaneData({"export", "sites"}).out;
    const QByteArray before = ReadBytes(SitesFileName);

    // An import with another runtime folder and an import with none are both refused. The message
    // must not mention XDG_RUNTIME_DIR.
    for (const QString &runtime : {dir.file("runtime-b"), QString()}) {
        SCOPED_TRACE(runtime.toStdString());
        Outcome refused;
        withRuntimeFolder(runtime, [&] { refused = KelvaneData({"import", "sites"}, input); });
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(refused.err.contains("Kelvane is running on this folder; close it first"))
            << refused.err.toStdString();
        EXPECT_FALSE(refused.err.contains("XDG_RUNTIME_DIR")) << refused.err.toStdString();
        EXPECT_EQ(ReadBytes(SitesFileName), before);
    }

    kelvane.kill();
    kelvane.waitForFinished();
    // The killed Kelvane leaves .kelvane.lock in the folder, yet an import without a runtime
    // folder succeeds. Its only stderr line reports the three sites written.
    ASSERT_TRUE(QFileInfo::exists(".kelvane.lock"));
    Outcome imported;
    withRuntimeFolder(QString(), [&] { imported = KelvaneData({"import", "sites"}, input); });
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.err, "kelvane-data: 3 sites written to Sites.qsf\n");
}

} // namespace
