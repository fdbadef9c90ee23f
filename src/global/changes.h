#pragma once

// Adding, replacing and deleting sites and profiles with all that follows
// them: the profiles' submission logs, the category view and, for a
// deletion, the data file. Each change is made whole or not at all and says
// why not; the windows only show the result.

#include "global/report.h"
#include "global/types.h"

#include <QString>
#include <QStringList>

// What the list of the shown category does with the changed site's row.
enum class RowChange { None, Appended, Renamed, Removed };

template <typename Record> struct Change {
    bool ok = true;
    // Refused: the message for the user, its kind, and the field at fault
    // when one is.
    ReportKind kind = ReportKind::Error;
    QString message;
    QString Record::*field = nullptr;
    // Made: the row's change, and a note for the status line (a data file
    // that could be read by others no longer can).
    RowChange row = RowChange::None;
    QString notice;

    static Change Refused(ReportKind kind, QString message, QString Record::*field = nullptr) {
        Change change;
        change.ok = false;
        change.kind = kind;
        change.message = std::move(message);
        change.field = field;
        return change;
    }
};
using SiteChange = Change<TStringsite>;
using ProfileChange = Change<TStringprofile>;

// A new site, when no site has its domain: each profile's log gets a
// "never" line for it, then it joins Sites and, when it is of the shown
// category, CategoryView.
SiteChange AddSite(const TStringsite &site, const QStringList &profiles, int shownCategory);
// The site at `row` of CategoryView takes the new one's texts and settings
// and keeps its submission date; a site moved out of the shown category
// leaves CategoryView.
SiteChange ReplaceSite(int row, const TStringsite &site, int shownCategory);
// The site at `row` of CategoryView leaves every profile's log, Sites,
// CategoryView and, at once, the sites file: the logs have lost its line,
// and after a crash every later site would read its neighbour's date.
SiteChange DeleteSite(int row, const QStringList &profiles);

// Why a profile name cannot be taken for a new profile (too long for the
// file, or unusable as its log's name); empty when it can.
QString ProfileNameProblem(const QString &name);
// A new profile with a log of "never" lines.
ProfileChange AddProfile(const TStringprofile &profile);
ProfileChange ReplaceProfile(int index, const TStringprofile &profile);
// The profile leaves with its log, and the profiles file is saved at once.
ProfileChange DeleteProfile(int index);
