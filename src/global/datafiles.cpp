/*
 * Reads and writes the sites and profiles tables as files of fixed-size records, converting
 * records to and from in-memory entries about a megabyte at a time. PreloadDataFiles can start
 * both loads on background threads. LoadSites and LoadProfiles collect those reads, or read the
 * file themselves, creating it first if it is missing. The wrappers report failures for the
 * working folder's files. Backup and restore reuse the same load and save through a TableFile that
 * describes each table.
 */
#include "global/datafiles.h"

#include "global/global.h"
#include "global/records.h"
#include "global/report.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cstring>
#include <future>
#include <unistd.h>

namespace {

// Records are read and written in blocks of about this many bytes.
constexpr qint64 BlockBytes = 1 << 20;

// Physical memory in bytes; it is the ceiling a loaded table must fit under.
qint64 MemoryBytes() {
    return qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
}

QString TooLargeReason(qint64 count, qint64 needed) {
    const QLocale locale;
    return QStringLiteral("The file holds %1 records, which would need at least %2 of memory; "
                          "this computer has %3.")
        .arg(count)
        .arg(locale.formattedDataSize(needed), locale.formattedDataSize(MemoryBytes()));
}

template <typename Record, typename Entry, typename FromRecord>
FileOutcome LoadRecords(QFileDevice &file, QList<Entry> &table, FromRecord fromRecord) {
    // Bytes past the last whole record are ignored: a 1,250-byte file of 500-byte records reads as
    // 2 records.
    const qint64 count = file.size() / qint64(sizeof(Record));
    // Every entry costs at least itself and its record's text; a file (a
    // damaged or sparse one) that cannot fit is refused before allocating.
    const qint64 perRecord = qint64(sizeof(Entry) + sizeof(Record));
    // Dividing memory instead of multiplying count keeps this test from overflowing on a huge file
    // size.
    if (count > MemoryBytes() / perRecord)
        return FileOutcome::Failure(
            ReadFailure(file.fileName(), TooLargeReason(count, count * perRecord)));
    // Entries start default-built, so after a failed read every entry past the records taken stays
    // empty.
    table = QList<Entry>(count);
    // At least one record per block, even if a record were larger than BlockBytes.
    const qint64 perBlock = std::max<qint64>(1, BlockBytes / qint64(sizeof(Record)));
    QByteArray block;
    for (qint64 first = 0; first < count; first += perBlock) {
        const qint64 n = std::min(perBlock, count - first);
        const qint64 bytes = n * qint64(sizeof(Record));
        block.resize(bytes);
        const qint64 got = file.read(block.data(), bytes);
        // The whole records before a failure are kept, even in a short block.
        const qint64 whole = std::max<qint64>(got, 0) / qint64(sizeof(Record));
        const auto *records = reinterpret_cast<const Record *>(block.constData());
        for (qint64 i = 0; i < whole; ++i)
            table[first + i] = fromRecord(records[i]);
        if (got != bytes) {
            // With no device error, a short read means the file ended early, for example because
            // it shrank after its size was taken.
            const QString reason = file.error() != QFileDevice::NoError
                                       ? file.errorString()
                                       : QStringLiteral("Read beyond end of file");
            return FileOutcome::Failure(ReadFailure(file.fileName(), reason));
        }
    }
    return {};
}

template <typename Record, typename Entry, typename FromRecord>
FileOutcome LoadRecords(const QString &path, QList<Entry> &table, FromRecord fromRecord) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileOutcome::Failure(OpenFailure(path, file.errorString()));
    return LoadRecords<Record>(file, table, fromRecord);
}

template <typename Record, typename Entry, typename Fill>
FileOutcome SaveRecords(const QString &path, const QList<Entry> &table, Fill fill) {
    // Records are made a block at a time, so the block stays in the cache
    // between being filled and being written.
    const qsizetype perBlock = std::max<qsizetype>(1, BlockBytes / qsizetype(sizeof(Record)));
    // Both data files hold secrets: site passwords, a person's details.
    return SaveFileAtomically(
        path,
        [&](const PutPiece &put) {
            // Sized to the smaller of one block and the whole table, so an empty table allocates
            // nothing, runs no loop and puts no bytes.
            QByteArray block(std::min(perBlock, table.size()) * qsizetype(sizeof(Record)),
                             Qt::Uninitialized);
            auto *records = reinterpret_cast<Record *>(block.data());
            for (qsizetype first = 0; first < table.size(); first += perBlock) {
                const qsizetype n = std::min(perBlock, table.size() - first);
                for (qsizetype i = 0; i < n; ++i) {
                    // Zeroing first means that anything fill leaves unset, padding included, is
                    // written as zeros rather than as the block's previous contents.
                    std::memset(&records[i], 0, sizeof(Record));
                    fill(table[first + i], records[i]);
                }
                // A failed put stops filling further blocks; the outcome itself comes from
                // SaveFileAtomically.
                if (!put(QByteArrayView(block.constData(), n * qsizetype(sizeof(Record)))))
                    return;
            }
        },
        FileAccess::OwnerOnly);
}

void ReportOutcome(const FileOutcome &outcome, ReportKind kind, const QString &prefix) {
    if (!outcome.ok)
        Report(kind, prefix + outcome.error);
    else if (!outcome.notice.isEmpty())
        Report(ReportKind::Status, outcome.notice);
}

} // namespace

FileOutcome LoadSitesFile(const QString &path, QList<TStringsite> &table) {
    return LoadRecords<TSiteFileRecord>(path, table, SiteFromRecord);
}

FileOutcome LoadProfilesFile(const QString &path, QList<TStringprofile> &table) {
    return LoadRecords<TProfileFileRecord>(path, table, ProfileFromRecord);
}

FileOutcome LoadSitesFrom(QFileDevice &file, QList<TStringsite> &table) {
    return LoadRecords<TSiteFileRecord>(file, table, SiteFromRecord);
}

FileOutcome SaveSitesFile(const QString &path, const QList<TStringsite> &table) {
    return SaveRecords<TSiteFileRecord>(path, table, FillSiteRecord);
}

FileOutcome SaveProfilesFile(const QString &path, const QList<TStringprofile> &table) {
    return SaveRecords<TProfileFileRecord>(path, table, FillProfileRecord);
}

namespace {

template <typename Entry> struct ReadTable {
    FileOutcome outcome;
    QList<Entry> table;
};

// A data file read on another thread, waiting for the load of that same file:
// keyed by its full path, so that a load in another working folder reads its
// own file.
template <typename Entry> class ReadAhead {
public:
    using Load = FileOutcome (*)(const QString &, QList<Entry> &);

    // The path is made absolute now, so a later change of working folder cannot change which file
    // this read belongs to. Replacing read_ releases any earlier std::async future, which waits
    // for that read to finish. A missing file starts no read.
    void start(const QString &path, Load load) {
        path_ = QFileInfo(path).absoluteFilePath();
        read_ = {};
        if (!QFileInfo::exists(path))
            return;
        read_ = std::async(std::launch::async, [path = path_, load] {
            ReadTable<Entry> read;
            read.outcome = load(path, read.table);
            return read;
        });
    }

    // The read of `path`, when one was started for it; a read of another
    // file is dropped.
    std::optional<ReadTable<Entry>> take(const QString &path) {
        if (!read_.valid())
            return std::nullopt;
        // The future is moved out before the path test, so a read is handed over at most once. A
        // read of another file is released, which waits for it to finish, rather than kept.
        std::future<ReadTable<Entry>> read = std::move(read_);
        if (path_ != QFileInfo(path).absoluteFilePath())
            return std::nullopt;
        // Blocks until the background load has finished.
        return read.get();
    }

private:
    QString path_;
    std::future<ReadTable<Entry>> read_;
};

ReadAhead<TStringsite> SitesReadAhead;
ReadAhead<TStringprofile> ProfilesReadAhead;

// A missing data file is created empty (owner-only), then read as usual.
template <typename Entry>
FileOutcome LoadOrCreate(const QString &path, QList<Entry> &table, ReadAhead<Entry> &ahead,
                         FileOutcome (*load)(const QString &, QList<Entry> &)) {
    // Only a successful read-ahead is used. A failed one is dropped and the file is read again
    // below, so any reported error comes from a fresh attempt.
    if (std::optional<ReadTable<Entry>> read = ahead.take(path); read && read->outcome.ok) {
        table = std::move(read->table);
        return read->outcome;
    }
    // Creating an empty file first lets the load below succeed with an empty table instead of
    // failing to open.
    if (!QFileInfo::exists(path)) {
        const FileOutcome created = SaveFileAtomically(path, QByteArray());
        if (!created.ok)
            return created;
    }
    return load(path, table);
}

} // namespace

// Each read runs on its own thread. It is used only if LoadSites or LoadProfiles later asks for
// the same absolute path; otherwise it is discarded.
void PreloadDataFiles() {
    SitesReadAhead.start(SitesFileName, LoadSitesFile);
    ProfilesReadAhead.start(ProfilesFileName, LoadProfilesFile);
}

void LoadSites() {
    const FileOutcome outcome = LoadOrCreate(SitesFileName, Sites, SitesReadAhead, LoadSitesFile);
    ReportOutcome(outcome, ReportKind::Plain, "Cannot Load Sites Data ");
}

void LoadProfiles() {
    const FileOutcome outcome =
        LoadOrCreate(ProfilesFileName, Profiles, ProfilesReadAhead, LoadProfilesFile);
    ReportOutcome(outcome, ReportKind::Plain, "Cannot Load Profile Data ");
}

// Save failures are reported as errors, while load failures are plain messages.
void SaveSites() {
    ReportOutcome(SaveSitesFile(SitesFileName, Sites), ReportKind::Error,
                  "Cannot save sites data. ");
}

void SaveProfiles() {
    ReportOutcome(SaveProfilesFile(ProfilesFileName, Profiles), ReportKind::Error,
                  "Cannot save profiles data. ");
}

namespace {

// What backing up and restoring need to know of a data file.
template <typename Entry> struct TableFile {
    // The working folder's file that a restore overwrites.
    const char *name;
    QString what; // "sites data"
    qint64 recordSize;
    // Refers to the live table, Sites or Profiles, which Restore replaces on success.
    QList<Entry> &table;
    FileOutcome (*load)(const QString &, QList<Entry> &);
    FileOutcome (*save)(const QString &, const QList<Entry> &);
};

TableFile<TStringsite> SitesTable() {
    return {SitesFileName,           QStringLiteral("sites data"),
            sizeof(TSiteFileRecord), Sites,
            LoadSitesFile,           SaveSitesFile};
}

TableFile<TStringprofile> ProfilesTable() {
    return {ProfilesFileName,           QStringLiteral("profiles data"),
            sizeof(TProfileFileRecord), Profiles,
            LoadProfilesFile,           SaveProfilesFile};
}

// A data file is a whole number of fixed records with no header.
template <typename Entry>
std::optional<QString> PartialRecords(const TableFile<Entry> &file, const QString &path) {
    // A 1,250-byte file with 500-byte records leaves 250 bytes over and is refused. A missing file
    // reads as size 0, passes here and then fails at load.
    const qint64 size = QFileInfo(path).size();
    if (size % file.recordSize == 0)
        return std::nullopt;
    return QStringLiteral("\"%1\" is not a %2 file: its size (%3 bytes) is not a whole number "
                          "of %4-byte records. Nothing was restored.")
        .arg(QFileInfo(path).fileName(), file.what)
        .arg(size)
        .arg(file.recordSize);
}

template <typename Entry> FileOutcome BackUp(const TableFile<Entry> &file, const QString &path) {
    // Saves the in-memory table, so the backup includes unsaved changes; only a failure's text
    // gets the prefix.
    const FileOutcome outcome = file.save(path, file.table);
    if (outcome.ok)
        return outcome;
    return FileOutcome::Failure(QStringLiteral("Cannot back up %1. ").arg(file.what) +
                                outcome.error);
}

template <typename Entry> FileOutcome Restore(const TableFile<Entry> &file, const QString &path) {
    if (const std::optional<QString> partial = PartialRecords(file, path))
        return FileOutcome::Failure(*partial);
    // Loads into a separate list and saves it over the working data file before touching the
    // table. A failed load or save therefore leaves the table as it was, and on success the table
    // and the file match.
    QList<Entry> restored;
    FileOutcome outcome = file.load(path, restored);
    if (outcome.ok)
        outcome = file.save(file.name, restored);
    if (!outcome.ok)
        return FileOutcome::Failure(QStringLiteral("Cannot restore %1. ").arg(file.what) +
                                    outcome.error);
    file.table = std::move(restored);
    return outcome;
}

} // namespace

FileOutcome BackUpDataFile(DataFile file, const QString &path) {
    // Any value other than DataFile::Sites selects the profiles table.
    return file == DataFile::Sites ? BackUp(SitesTable(), path) : BackUp(ProfilesTable(), path);
}

FileOutcome RestoreDataFile(DataFile file, const QString &path) {
    return file == DataFile::Sites ? Restore(SitesTable(), path) : Restore(ProfilesTable(), path);
}
