/*
 * Works out, for each kind of saved data, which whole generation the files on disk hold. Each
 * reader loads the file with the program's own loaders and takes the generation named by the first
 * stamp it finds. It then rebuilds that generation from the generations functions and accepts it
 * only on an exact match, giving -1 otherwise. Settings give one answer per key, and the other
 * kinds give a single answer. WholeLog fills the global Sites table and clears it again before
 * returning.
 */
#include "savedstate.h"

#include "generations.h"
#include "global/datafiles.h"
#include "global/global.h"
#include "global/inifile.h"

#include <QRegularExpression>

namespace {

// The generation a stamped text names, or -1.
int StampedGeneration(const QString &text) {
    // The match is anchored at the start of the text, so a stamp beginning "g12r" gives 12.
    static const QRegularExpression mark(QStringLiteral("^g(\\d+)r"));
    const QRegularExpressionMatch match = mark.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

template <typename Entry, typename Build, typename Load>
int WholeTable(const QString &path, Build build, Load load,
               const QString &(*first)(const Entry &)) {
    QList<Entry> table;
    // A failed load and an empty table both give -1.
    if (!load(path, table).ok || table.isEmpty())
        return -1;
    const int generation = StampedGeneration(first(table.first()));
    // The whole loaded table must equal the rebuilt generation, so a file that mixes records of
    // two generations, or holds a torn record, fails.
    return generation >= 0 && table == build(generation) ? generation : -1;
}

const QString &SiteName(const TStringsite &site) {
    return site.name;
}
const QString &ProfileName(const TStringprofile &profile) {
    return profile.profilename;
}

QList<TStringsite> BuildSites(int generation) {
    return GenerationSites(generation);
}
QList<TStringprofile> BuildProfiles(int generation) {
    return GenerationProfiles(generation);
}

// The log holds each site's day; every line must name the same generation.
int WholeLog() {
    // Generation 0's sites supply the hosts, which are the same in every generation. Setting each
    // day to -1 first means a site the log leaves unset fails the comparison below.
    Sites = GenerationSites(0);
    for (TStringsite &site : Sites)
        site.submitted = -1;
    ReadLog(LogBase);
    // For example, a first day of 20003 with DayStride 10000 gives generation 2.
    const int generation = int(Sites.first().submitted) / DayStride;
    // A first day below DayStride means the day was unset or belongs to generation 0; either way
    // the log is counted as not whole.
    bool whole = Sites.first().submitted >= DayStride;
    for (int i = 0; i < Sites.size() && whole; ++i)
        whole = Sites[i].submitted == GenerationDay(generation, i);
    Sites.clear();
    return whole ? generation : -1;
}

std::vector<int> SettingGenerations() {
    const IniFile ini(SettingsFile);
    std::vector<int> generations;
    for (int key = 0; key < SettingCount; ++key) {
        // A missing key reads as an empty string, which has no stamp and so gives -1.
        const QString value = ini.ReadString("data", SettingKey(key), QString());
        const int generation = StampedGeneration(value);
        const bool whole = generation >= 0 && value == SettingValue(generation, key);
        generations.push_back(whole ? generation : -1);
    }
    return generations;
}

} // namespace

QString KindArgument(SavedKind kind) {
    switch (kind) {
    case SavedKind::Sites:
        return "sites";
    case SavedKind::Profiles:
        return "profiles";
    case SavedKind::Log:
        return "log";
    case SavedKind::Settings:
        return "settings";
    }
    // Reached only for a value outside the listed enumerators; it gives an empty string.
    return {};
}

QString TargetFile(SavedKind kind) {
    switch (kind) {
    case SavedKind::Sites:
        return SitesFileName;
    case SavedKind::Profiles:
        return ProfilesFileName;
    case SavedKind::Log:
        return QString(LogBase) + ".txt";
    case SavedKind::Settings:
        return SettingsFile;
    }
    return {};
}

std::vector<int> ReadGenerations(SavedKind kind) {
    switch (kind) {
    case SavedKind::Sites:
        return {WholeTable<TStringsite>(SitesFileName, BuildSites, LoadSitesFile, SiteName)};
    case SavedKind::Profiles:
        return {WholeTable<TStringprofile>(ProfilesFileName, BuildProfiles, LoadProfilesFile,
                                           ProfileName)};
    case SavedKind::Log:
        return {WholeLog()};
    case SavedKind::Settings:
        return SettingGenerations();
    }
    return {};
}
