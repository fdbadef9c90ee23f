// The data layer at full size (10,000 sites, 1,000 profiles) beside its floor:
// the same bytes moved with one plain write or read.

#include "global/datafiles.h"
#include "global/global.h"
#include "global/records.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

constexpr int SiteCount = 10000;
constexpr int ProfileCount = 1000;
const QString LogBase = QStringLiteral("log/Bench");

// Appends the filler phrase until the text is at least length characters, then cuts it to exactly
// length, so Text("Short", 250) yields 250 characters that start with "Short".
QString Text(const QString &stem, int length) {
    QString text = stem;
    while (text.size() < length)
        text += QStringLiteral(" lorem ipsum dolor sit amet");
    return text.left(length);
}

TStringsite MakeSite(int i) {
    TStringsite s;
    s.name = QStringLiteral("Directory %1").arg(i);
    // The cat query value cycles through 0 to 39, so URLs differ in two places across the 10,000
    // sites.
    s.url = QStringLiteral("http://www.site%1.example/submit/add.php?cat=%2").arg(i).arg(i % 40);
    s.category = i % CategoryCount;
    // Every third site (i divisible by 3) gets 0; the rest get 44000 plus i mod 500, so site 7
    // gets 44007 and site 6 gets 0.
    s.submitted = i % 3 ? 44000 + i % 500 : 0;
    // Cycles through 0, 30, 60 and 90 as i goes through its residues mod 4.
    s.period = i % 4 * 30;
    s.field = "|name|,|email|,|url|,|title|,|description|,|keywords|,|category|";
    s.value = "|Full Name|,|Email|,|URL|,|Title|,|Short Description|,|Keyword|,|Category|";
    // Every fifth site is a login site, and only those carry a login URL; the others keep an empty
    // QString.
    s.login = i % 5 == 0;
    s.loginurl = s.login ? QStringLiteral("http://www.site%1.example/login").arg(i) : QString();
    s.userfield = "user";
    s.passfield = "pass";
    s.username = "member";
    s.password = "secret";
    return s;
}

TStringprofile MakeProfile(int i) {
    TStringprofile p;
    p.profilename = QStringLiteral("Profile %1").arg(i);
    p.firstname = "Ann";
    p.lastname = "Example";
    p.fullname = "Ann Example";
    p.email = "ann@example.com";
    p.address1 = "1 Example Road";
    p.city = "Springfield";
    p.country = "Nowhere";
    p.zip = "12345";
    p.url = "http://www.example.com/";
    p.title = "Example Product";
    p.keyword = "example, product, software";
    p.shortdesc = Text("Short", 250);
    p.longdesc = Text("Long", 2000);
    p.category = "Software";
    p.padurl = "http://www.example.com/pad.xml";
    return p;
}

// One working folder with the tables filled and both files and a log saved.
struct Fixture {
    // Makes the temporary folder the process's working directory, so the saves and the log below,
    // and every later load and floor file, use relative paths inside it. dir is a member, so it
    // already exists when the body runs.
    Fixture() {
        QDir::setCurrent(dir.path());
        Sites.clear();
        Profiles.clear();
        for (int i = 0; i < SiteCount; ++i)
            Sites.append(MakeSite(i));
        for (int i = 0; i < ProfileCount; ++i)
            Profiles.append(MakeProfile(i));
        SaveSites();
        SaveProfiles();
        WriteLog(LogBase);
        // Keeps copies of the tables as saved, because LoadSites and LoadProfiles later overwrite
        // the globals and the load check compares against these.
        sites = Sites;
        profiles = Profiles;
    }
    QTemporaryDir dir;
    QList<TStringsite> sites;
    QList<TStringprofile> profiles;
};

// The static fixture is built on the first call only; each benchmark calls this before its timing
// loop, so the build is never timed.
Fixture &Data() {
    static Fixture fixture;
    return fixture;
}

QByteArray ReadAll(const QString &path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

enum class Sync { No, Yes };

// The floor: one plain write; with Sync::Yes also the flush to disk that
// every atomic save makes before its rename.
void WriteAll(const QString &path, const QByteArray &bytes, Sync sync = Sync::No) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    // Pushes QFile's buffer to the descriptor first; otherwise fdatasync could run before the
    // bytes reach the file.
    file.flush();
    if (sync == Sync::Yes)
        ::fdatasync(file.handle());
}

void SaveSitesAndProfiles(benchmark::State &state) {
    Data();
    for (auto _ : state) {
        SaveSites();
        SaveProfiles();
    }
}
BENCHMARK(SaveSitesAndProfiles)->Unit(benchmark::kMillisecond);

void WriteFloor(benchmark::State &state, Sync sync) {
    Data();
    // Reads the files the fixture saved, so the floor writes exactly the bytes the real save
    // produces.
    const QByteArray sites = ReadAll(SitesFileName);
    const QByteArray profiles = ReadAll(ProfilesFileName);
    for (auto _ : state) {
        WriteAll("floor.qsf", sites, sync);
        WriteAll("floor.qpf", profiles, sync);
    }
    // Iterations times the bytes of both files gives the throughput that Google Benchmark reports.
    state.SetBytesProcessed(state.iterations() * (sites.size() + profiles.size()));
}
BENCHMARK_CAPTURE(WriteFloor, plain, Sync::No)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteFloor, synced, Sync::Yes)->Unit(benchmark::kMillisecond);

void LoadSitesAndProfiles(benchmark::State &state) {
    Data();
    for (auto _ : state) {
        LoadSites();
        LoadProfiles();
    }
    // Checked once after the loop: the last load must reproduce the tables as they were saved.
    if (Sites != Data().sites || Profiles != Data().profiles)
        state.SkipWithError("the loaded tables differ from the saved ones");
}
BENCHMARK(LoadSitesAndProfiles)->Unit(benchmark::kMillisecond);

void ReadFloor(benchmark::State &state) {
    Data();
    for (auto _ : state) {
        // DoNotOptimize keeps each read's result alive so the read is not dropped.
        benchmark::DoNotOptimize(ReadAll(SitesFileName));
        benchmark::DoNotOptimize(ReadAll(ProfilesFileName));
    }
}
BENCHMARK(ReadFloor)->Unit(benchmark::kMillisecond);

// The conversions between the tables and the file records alone, which the
// saves and loads above include.
void ConvertRecords(benchmark::State &state) {
    // Uses the fixture's copies, so the round trips leave the global tables untouched.
    const Fixture &data = Data();
    for (auto _ : state) {
        for (const TStringsite &site : data.sites)
            benchmark::DoNotOptimize(SiteFromRecord(SiteToRecord(site)));
        for (const TStringprofile &profile : data.profiles)
            benchmark::DoNotOptimize(ProfileFromRecord(ProfileToRecord(profile)));
    }
}
BENCHMARK(ConvertRecords)->Unit(benchmark::kMillisecond);

void ReadLogBench(benchmark::State &state) {
    Data();
    for (auto _ : state)
        ReadLog(LogBase);
}
BENCHMARK(ReadLogBench)->Name("ReadLog")->Unit(benchmark::kMicrosecond);

void ReadLogFloor(benchmark::State &state) {
    Data();
    // One read of the log file and a split into lines, with no parsing beyond that.
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAll(LogBase + ".txt").split('\n'));
}
BENCHMARK(ReadLogFloor)->Unit(benchmark::kMicrosecond);

void WriteLogBench(benchmark::State &state) {
    Data();
    for (auto _ : state)
        WriteLog(LogBase);
}
BENCHMARK(WriteLogBench)->Name("WriteLog")->Unit(benchmark::kMicrosecond);

void WriteLogFloor(benchmark::State &state, Sync sync) {
    Data();
    const QByteArray bytes = ReadAll(LogBase + ".txt");
    for (auto _ : state)
        WriteAll("log/floor.txt", bytes, sync);
}
BENCHMARK_CAPTURE(WriteLogFloor, plain, Sync::No)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WriteLogFloor, synced, Sync::Yes)->Unit(benchmark::kMicrosecond);

// A list control that only keeps its rows in a QStringList, so ShowCategory is timed without
// drawing any widget; begin and end update do nothing.
class ListRows : public SiteListControl {
public:
    void beginUpdate() override {}
    void endUpdate() override {}
    int count() const override { return int(rows.size()); }
    void deleteAt(int row) override { rows.removeAt(row); }
    void append(const QString &text) override { rows.append(text); }
    QStringList rows;
};

void ShowCategoryBench(benchmark::State &state) {
    Data();
    ListRows list;
    int category = 0;
    // Moves to the next category on each iteration and wraps at CategoryCount, so the runs spread
    // over all categories.
    for (auto _ : state)
        ShowCategory(category++ % CategoryCount, list);
}
BENCHMARK(ShowCategoryBench)->Name("ShowCategory")->Unit(benchmark::kMicrosecond);

} // namespace

// Google Benchmark's own main runs every benchmark registered above.
BENCHMARK_MAIN();
