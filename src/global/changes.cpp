/*
 * Adds, replaces and deletes sites and profiles in the global Sites and Profiles lists together
 * with their files. Each function checks the request first and answers a Refused change with a
 * warning or error, naming the field at fault where there is one. File work is queued in a
 * FileBatch and run at once; the lists, and for sites the CategoryView of the shown category,
 * change only after run() reports success. The returned RowChange tells the caller how the shown
 * rows change.
 */
#include "global/changes.h"

#include "global/datafiles.h"
#include "global/filebatch.h"
#include "global/global.h"
#include "global/records.h"

namespace {

const QString SelectItem = QStringLiteral("Please Select Item");
const QString LogFailure = QStringLiteral("Cannot save log data. ");

// The log files of the profiles; a name that leads out of "log" names no
// log of this program and is passed over.
QStringList LogBases(const QStringList &profiles) {
    QStringList bases;
    for (const QString &profile : profiles)
        if (IsUsableLogName(profile))
            bases.append(LogPath(profile));
    return bases;
}

QString LogFile(const QString &basePath) {
    return basePath + QStringLiteral(".txt");
}

int SiteAtRow(int row) {
    // CategoryView maps shown rows to places in Sites; a row outside it gives -1.
    return row >= 0 && row < CategoryView.size() ? CategoryView[row] : -1;
}

template <typename Record> Change<Record> Made(const FileOutcome &outcome, RowChange row) {
    Change<Record> change;
    change.row = row;
    // The notice from the file work is passed on to the caller.
    change.notice = outcome.notice;
    return change;
}

template <typename Record> Change<Record> Failed(const FileOutcome &outcome) {
    return Change<Record>::Refused(ReportKind::Error, outcome.error);
}

} // namespace

SiteChange AddSite(const TStringsite &site, const QStringList &profiles, int shownCategory) {
    // Checked before any file is touched, so a refusal leaves logs and lists as they were.
    if (DomainExists(site.url))
        return SiteChange::Refused(ReportKind::Error, QStringLiteral("URL Already Exists"),
                                   &TStringsite::url);
    FileBatch logs;
    for (const QString &base : LogBases(profiles))
        logs.add(
            LogFile(base), [base, url = site.url] { return AppendToLog(base, url); }, LogFailure);
    const FileOutcome written = logs.run();
    if (!written.ok)
        return Failed<TStringsite>(written);
    Sites.append(site);
    // A site of another category is stored but not shown, so no row is added.
    if (site.category != shownCategory)
        return Made<TStringsite>(written, RowChange::None);
    CategoryView.append(qint32(Sites.size() - 1));
    return Made<TStringsite>(written, RowChange::Appended);
}

SiteChange ReplaceSite(int row, const TStringsite &site, int shownCategory) {
    const int index = SiteAtRow(row);
    if (index < 0 || index >= Sites.size())
        return SiteChange::Refused(ReportKind::Warning, SelectItem);
    // Other sites are checked only when the domain changes, so a site keeping its own domain does
    // not clash with itself.
    if (GetDomain(site.url) != GetDomain(Sites[index].url) && DomainExists(site.url))
        return SiteChange::Refused(ReportKind::Error, QStringLiteral("URL Already Exists"),
                                   &TStringsite::url);
    // The replacement keeps the old entry's submitted value.
    const double submitted = Sites[index].submitted;
    Sites[index] = site;
    Sites[index].submitted = submitted;
    if (site.category == shownCategory)
        return Made<TStringsite>({}, RowChange::Renamed);
    // The site moved to another category, so its row leaves the shown list.
    ShrinkCategoryView(row, ShrinkMode::Edit);
    return Made<TStringsite>({}, RowChange::Removed);
}

SiteChange DeleteSite(int row, const QStringList &profiles) {
    const int index = SiteAtRow(row);
    if (index < 0 || index >= Sites.size())
        return SiteChange::Refused(ReportKind::Warning, SelectItem);
    // Works on a copy so that Sites stays whole if a write fails.
    QList<TStringsite> remaining = Sites;
    remaining.removeAt(index);
    FileBatch files;
    for (const QString &base : LogBases(profiles))
        files.add(
            LogFile(base), [base, url = Sites[index].url] { return RemoveFromLog(base, url); },
            LogFailure);
    files.add(
        SitesFileName, [&remaining] { return SaveSitesFile(SitesFileName, remaining); },
        QStringLiteral("Cannot save sites data. "));
    const FileOutcome written = files.run();
    if (!written.ok)
        return Failed<TStringsite>(written);
    Sites = std::move(remaining);
    ShrinkCategoryView(row, ShrinkMode::Delete);
    return Made<TStringsite>(written, RowChange::Removed);
}

QString ProfileNameProblem(const QString &name) {
    constexpr int width = StoredWidth<&TProfileFileRecord::profilename>;
    if (name.size() > width)
        return QStringLiteral("Profile name is too long: at most %1 characters are kept.")
            .arg(width);
    // Checked after the length, so a name both too long and unusable reports the length.
    if (!IsUsableLogName(name))
        return QStringLiteral("Profile name cannot be \".\" or \"..\" or contain \"/\", \"\\\" or "
                              "control characters, because it also names the profile's log file.");
    return {};
}

ProfileChange AddProfile(const TStringprofile &profile) {
    const QString &name = profile.profilename;
    if (const QString problem = ProfileNameProblem(name); !problem.isEmpty())
        return ProfileChange::Refused(ReportKind::Error, problem, &TStringprofile::profilename);
    if (ProfileExists(name))
        return ProfileChange::Refused(ReportKind::Error,
                                      QStringLiteral("Profile Name Already Exists"),
                                      &TStringprofile::profilename);
    FileBatch log;
    // The name has passed ProfileNameProblem, so its log path is used without LogBases.
    log.add(
        LogFile(LogPath(name)), [name] { return CreateLog(LogPath(name)); }, LogFailure);
    const FileOutcome written = log.run();
    if (!written.ok)
        return Failed<TStringprofile>(written);
    Profiles.append(profile);
    return Made<TStringprofile>(written, RowChange::None);
}

ProfileChange ReplaceProfile(int index, const TStringprofile &profile) {
    if (index < 0 || index >= Profiles.size())
        return ProfileChange::Refused(ReportKind::Warning, SelectItem);
    const QString &name = profile.profilename;
    // A profile keeping its name skips both checks; unlike AddProfile, the duplicate test comes
    // before the name check.
    if (name != Profiles[index].profilename) {
        if (ProfileExists(name))
            return ProfileChange::Refused(ReportKind::Error,
                                          QStringLiteral("Profile name Already Exists"),
                                          &TStringprofile::profilename);
        if (const QString problem = ProfileNameProblem(name); !problem.isEmpty())
            return ProfileChange::Refused(ReportKind::Error, problem, &TStringprofile::profilename);
    }
    Profiles[index] = profile;
    // Replacing writes no file and returns a default change.
    return {};
}

ProfileChange DeleteProfile(int index) {
    if (index < 0 || index >= Profiles.size())
        return ProfileChange::Refused(ReportKind::Warning, SelectItem);
    QList<TStringprofile> remaining = Profiles;
    remaining.removeAt(index);
    FileBatch files;
    // Through LogBases, a profile whose name is unusable gets no log removal queued.
    for (const QString &base : LogBases({Profiles[index].profilename}))
        files.add(
            LogFile(base), [file = LogFile(base)] { return RemoveFile(file); },
            QStringLiteral("Cannot Delete Log File. "));
    files.add(
        ProfilesFileName, [&remaining] { return SaveProfilesFile(ProfilesFileName, remaining); },
        QStringLiteral("Cannot save profiles data. "));
    const FileOutcome written = files.run();
    if (!written.ok)
        return Failed<TStringprofile>(written);
    // Profiles change only once the log removal and the save have both succeeded.
    Profiles = std::move(remaining);
    return Made<TStringprofile>(written, RowChange::None);
}
