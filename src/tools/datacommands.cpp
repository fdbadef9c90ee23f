// export and import: the data files as CSV or JSON.

#include "global/datafiles.h"
#include "global/folderguard.h"
#include "global/global.h"
#include "global/report.h"
#include "tools/command.h"
#include "tools/exporttext.h"
#include "tools/importtext.h"
#include "tools/recordschema.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <variant>

namespace {

// kind is the first bare argument; append and withPasswords are set only by the flags a command
// allows.
struct Options {
    QString kind; // "sites" or "profiles"
    QString file;
    QString format = QStringLiteral("csv");
    bool withPasswords = false;
    bool append = false;
};

// The data file of one record type.
template <typename Record> struct DataFile {
    // Binds a record type's schema, default file name and load and save functions, so Export and
    // Import serve both files.
    const Schema<Record> &schema;
    const char *defaultName;
    FileOutcome (*load)(const QString &, QList<Record> &);
    FileOutcome (*save)(const QString &, const QList<Record> &);
};

DataFile<TStringsite> SitesFile() {
    return {SiteSchema(), SitesFileName, LoadSitesFile, SaveSitesFile};
}

DataFile<TStringprofile> ProfilesFile() {
    return {ProfileSchema(), ProfilesFileName, LoadProfilesFile, SaveProfilesFile};
}

void PrintError(const QString &text) {
    std::fprintf(stderr, "kelvane-data: %s\n", text.toLocal8Bit().constData());
}

int Refuse(const QString &text) {
    PrintError(text);
    return ExitRefused;
}

// Usage errors point to --help and exit with 2.
int UsageError(const QString &text) {
    PrintError(text + " (see kelvane-data --help)");
    return ExitUsage;
}

// Parses "sites|profiles" and the options a command allows.
std::optional<QString> ParseOptions(const QStringList &args, const QStringList &flags,
                                    Options &options) {
    // flags lists the flags this command allows: an export given --append, or an import given
    // --with-passwords, is refused as an unexpected argument. The first bare word is the kind; a
    // second is refused.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = arg == "--file" || arg == "--format";
        if (hasValue && i + 1 >= args.size())
            return arg + " needs a value";
        // Only --append and --with-passwords are ever passed in flags, so a flag that is not
        // --append sets withPasswords.
        if (arg == "--file")
            options.file = args[++i];
        else if (arg == "--format")
            options.format = args[++i];
        else if (flags.contains(arg))
            (arg == "--append" ? options.append : options.withPasswords) = true;
        else if (!arg.startsWith("--") && options.kind.isEmpty())
            options.kind = arg;
        else
            return QStringLiteral("unexpected argument \"%1\"").arg(arg);
    }
    // An omitted kind is refused here too.
    if (options.kind != "sites" && options.kind != "profiles")
        return QStringLiteral("say which data file: sites or profiles");
    if (options.format != "csv" && options.format != "json")
        return QStringLiteral("unknown format \"%1\": use csv or json").arg(options.format);
    return std::nullopt;
}

template <typename Record>
FileOutcome LoadExisting(const DataFile<Record> &data, const QString &path, QList<Record> &table) {
    // A file not yet there leaves the table empty and returns a default outcome instead of calling
    // load.
    if (!QFileInfo::exists(path))
        return {};
    return data.load(path, table);
}

// Clears site passwords; the profile overload does nothing, so Export calls it for either record
// type.
void HidePasswords(QList<TStringsite> &sites) {
    for (TStringsite &site : sites)
        site.password.clear();
}
void HidePasswords(QList<TStringprofile> &) {}

template <typename Record> int Export(const DataFile<Record> &data, const Options &options) {
    const QString path = options.file.isEmpty() ? data.defaultName : options.file;
    QList<Record> table;
    const FileOutcome loaded = LoadExisting(data, path, table);
    if (!loaded.ok)
        return Refuse(loaded.error);
    if (!options.withPasswords)
        HidePasswords(table);
    if (!WriteStdout(ExportText(data.schema, table, options.format)))
        return Refuse(QStringLiteral("cannot write to standard output"));
    return ExitOk;
}

// A running Kelvane saves its own tables over the file when it closes, so
// nothing is written to its folder meanwhile; holding the folder's lock
// (shared) for the write also keeps a Kelvane from starting in between.
std::variant<FileLock, QString> LockDataFolder(const QString &path) {
    const QString folder = CanonicalFolder(QFileInfo(path).absolutePath());
    try {
        // No lock taken means the folder is held elsewhere, reported as Kelvane running; a thrown
        // KelvaneError turns into its message.
        if (auto lock = FileLock::TryTakeDataFolder(folder, FileLock::Kind::Shared))
            return std::move(*lock);
    } catch (const KelvaneError &error) {
        return error.message();
    }
    return QStringLiteral("Kelvane is running on this folder; close it first (%1)").arg(folder);
}

// The input is read, parsed and checked whole before the lock is taken, so a bad record is refused
// without touching the folder.
template <typename Record> int Import(const DataFile<Record> &data, const Options &options) {
    const QString path = options.file.isEmpty() ? data.defaultName : options.file;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Refuse(QStringLiteral("cannot read standard input"));
    const QByteArray input = in.readAll();

    QList<Record> records;
    auto error = options.format == "json" ? RecordsFromJson(data.schema, input, records)
                                          : RecordsFromCsv(data.schema, input, records);
    // CheckStorable runs only on records that parsed.
    if (!error)
        error = CheckStorable(records);
    if (error)
        return Refuse(*error + ". Nothing was imported.");

    // The lock lives in lock until the function returns, covering the load, the rule check and the
    // save.
    const auto lock = LockDataFolder(path);
    if (const auto *refusal = std::get_if<QString>(&lock))
        return Refuse(*refusal + ". Nothing was imported.");
    QList<Record> table;
    // Without --append the table stays empty, so the records replace the file's contents.
    if (options.append) {
        const FileOutcome loaded = LoadExisting(data, path, table);
        if (!loaded.ok)
            return Refuse(loaded.error);
    }
    // The editor rules see the existing table and the new records together, before anything is
    // saved.
    if (const auto broken = CheckEditorRules(table, records))
        return Refuse(*broken + ". Nothing was imported.");
    table += records;
    const FileOutcome saved = data.save(path, table);
    if (!saved.ok)
        return Refuse(saved.error);
    // A notice from saving is printed but does not change the exit code.
    if (!saved.notice.isEmpty())
        PrintError(saved.notice);
    // The count is the whole table: with --append, 5 records already there and 2 imported report 7
    // written.
    std::fprintf(stderr, "kelvane-data: %lld %s written to %s\n", qlonglong(table.size()),
                 options.kind.toLocal8Bit().constData(), QFile::encodeName(path).constData());
    return ExitOk;
}

int RunExport(const QStringList &args) {
    Options options;
    if (auto error = ParseOptions(args, {"--with-passwords"}, options))
        return UsageError(*error);
    // ParseOptions accepted only sites and profiles, so anything else here is profiles.
    return options.kind == "sites" ? Export(SitesFile(), options) : Export(ProfilesFile(), options);
}

int RunImport(const QStringList &args) {
    Options options;
    if (auto error = ParseOptions(args, {"--append"}, options))
        return UsageError(*error);
    return options.kind == "sites" ? Import(SitesFile(), options) : Import(ProfilesFile(), options);
}

} // namespace

// The command table for export and import, with the usage and summary shown by --help.
QList<Command> DataCommands() {
    return {
        {"export", "sites|profiles [--file PATH] [--format csv|json] [--with-passwords]",
         "write the records of a data file to standard output; site passwords are left "
         "empty unless --with-passwords is given",
         RunExport},
        {"import", "sites|profiles [--file PATH] [--format csv|json] [--append]",
         "replace (or with --append, extend) a data file with records read from standard "
         "input; any bad record (or one the site and profile editors would refuse) refuses the "
         "whole input and leaves the file untouched, as does a Kelvane running on the file's "
         "folder",
         RunImport},
    };
}
