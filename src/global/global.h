#pragma once

// The data layer: tables, data files, submission logs, field lists and
// variables. Qt6::Core only; failures are reported through Reporter.

#include "global/fileio.h"
#include "global/types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// ---- tables ---------------------------------------------------------------

// The few operations ShowCategory needs from a list control.
class SiteListControl {
public:
    virtual ~SiteListControl() = default;
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
    virtual int count() const = 0;
    virtual void deleteAt(int row) = 0;
    virtual void append(const QString &text) = 0;
};

void ShowCategory(int category, SiteListControl &list);
enum class ShrinkMode { Delete, Edit };
void ShrinkCategoryView(int row, ShrinkMode mode);
bool ProfileExists(const QString &name);
// Whether the page at `address` is the site's login page, the only page its
// login data goes into.
bool IsLoginPageOf(const TStringsite &site, const QString &address);

// ---- data files ------------------------------------------------------------

inline constexpr const char *SitesFileName = "Sites.qsf";
inline constexpr const char *ProfilesFileName = "Profile.qpf";

void LoadSites();
void LoadProfiles();
// Starts reading and decoding the working folder's data files on two other
// threads, so that it overlaps the creation of the windows. The next
// LoadSites and LoadProfiles take what was read; a file that is missing or
// cannot be read is left to them, so they create and report as always.
void PreloadDataFiles();
void SaveSites();
void SaveProfiles();

// ---- submission logs (base path = "log/" + profile name) --------------------

// The base path of a profile's log, "log/" + name; the log operations below
// take it and add ".txt".
QString LogPath(const QString &profile);
// Whether the name can name a log file inside "log": not "." or "..", and no
// path separator or control character.
bool IsUsableLogName(const QString &profile);

// Writing and reading the whole log; a failure is reported.
void WriteLog(const QString &basePath);
void ReadLog(const QString &basePath);
// Line edits, which say what failed instead of reporting it: a new log with
// a "never" line for every site; the log without the url's line (padded to
// one line per site); the log with a "never" line for the url at its end.
// The last two leave a missing log missing.
FileOutcome CreateLog(const QString &basePath);
FileOutcome RemoveFromLog(const QString &basePath, const QString &url);
FileOutcome AppendToLog(const QString &basePath, const QString &url);

// ---- field lists and variables ---------------------------------------------

QStringList SplitList(const QString &text);
QString JoinList(const QStringList &items);
bool IsInList(const QStringList &items, const QString &text);
QString MergeFieldList(const QString &text);
bool ListsMatch(const QString &fields, const QString &values);
QString ResolveVariable(const QString &item, int profileIndex);
QString GetDomain(const QString &address);
bool DomainExists(const QString &address);
QString GetLink(const QString &key);

// The 32 variable names in table order, as the user sees them
// ("First Name" ... "Lisence").
const QStringList &VariableNames();

// Rename prompt loop. `ask` shows the prompt with a default and returns the
// answer, or nullopt when cancelled. Returns the new name followed by ":".
QString AskVariableName(const QString &label,
                        const std::function<std::optional<QString>(const QString &)> &ask);
// Same, through the installed Reporter's prompt.
QString AskVariableName(const QString &label);
