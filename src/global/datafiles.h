#pragma once

// Loading and saving a table from and to a given data file. LoadSites and
// friends in global.h wrap these for the working folder's files and report.

#include "global/fileio.h"
#include "global/types.h"

class QFileDevice;

// On success the table holds the file's whole records. When the file cannot
// be opened, or its table would not fit in this computer's memory, the table
// is left as it was; when a record cannot be read the table has one entry per
// whole record, every record read before the failure kept, the rest empty.
FileOutcome LoadSitesFile(const QString &path, QList<TStringsite> &table);
FileOutcome LoadProfilesFile(const QString &path, QList<TStringprofile> &table);
// The same from a file already open for reading.
FileOutcome LoadSitesFrom(QFileDevice &file, QList<TStringsite> &table);

// Replaces the file atomically; a failed save leaves the old file whole.
FileOutcome SaveSitesFile(const QString &path, const QList<TStringsite> &table);
FileOutcome SaveProfilesFile(const QString &path, const QList<TStringprofile> &table);

// The working folder's two data files, for the user's own copies of them.
enum class DataFile { Sites, Profiles };

// Writes the table (with its unsaved changes) to a file the user picked.
// On failure the outcome's error is the message for the user.
FileOutcome BackUpDataFile(DataFile file, const QString &path);
// Replaces the table and its data file with a copy; a file that is not a
// whole number of records, cannot be read, or cannot replace the data file
// changes nothing. On failure the outcome's error is the message for the user.
FileOutcome RestoreDataFile(DataFile file, const QString &path);
