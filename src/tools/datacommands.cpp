// export and import: the data files as CSV or JSON.

#include "command.h"
#include "csvformat.h"
#include "datafiles.h"
#include "exporttext.h"
#include "global.h"
#include "jsonformat.h"
#include "recordschema.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdio>

namespace {

struct Options {
    QString kind; // "sites" or "profiles"
    QString file;
    QString format = QStringLiteral("csv");
    bool withPasswords = false;
    bool append = false;
};

// The data file of one record type.
template <typename Record> struct DataFile {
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

int UsageError(const QString &text) {
    PrintError(text + " (see kelvane-data --help)");
    return ExitUsage;
}

// Parses "sites|profiles" and the options a command allows.
std::optional<QString> ParseOptions(const QStringList &args, const QStringList &flags,
                                    Options &options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        const bool hasValue = arg == "--file" || arg == "--format";
        if (hasValue && i + 1 >= args.size())
            return arg + " needs a value";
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
    if (options.kind != "sites" && options.kind != "profiles")
        return QStringLiteral("say which data file: sites or profiles");
    if (options.format != "csv" && options.format != "json")
        return QStringLiteral("unknown format \"%1\": use csv or json").arg(options.format);
    return std::nullopt;
}

template <typename Record>
FileOutcome LoadExisting(const DataFile<Record> &data, const QString &path, QList<Record> &table) {
    if (!QFileInfo::exists(path))
        return {};
    return data.load(path, table);
}

bool WriteStdout(const QByteArray &bytes) {
    QFile out;
    return out.open(stdout, QIODevice::WriteOnly) && out.write(bytes) == bytes.size() &&
           out.flush();
}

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

QString FieldError(qsizetype row, const QString &field, const QString &problem) {
    return QStringLiteral("row %1, field \"%2\": %3").arg(row).arg(field, problem);
}

// Maps each header cell to its field; every field exactly once.
template <typename Record>
std::optional<QString> MapHeader(const Schema<Record> &schema, const QStringList &header,
                                 QList<qsizetype> &columns) {
    for (const QString &name : header) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < schema.size(); ++i)
            if (name == QLatin1String(schema[i].name))
                index = i;
        if (index < 0)
            return QStringLiteral("header row: unknown column \"%1\"").arg(name);
        if (columns.contains(index))
            return QStringLiteral("header row: column \"%1\" appears twice").arg(name);
        columns.append(index);
    }
    for (qsizetype i = 0; i < schema.size(); ++i)
        if (!columns.contains(i))
            return QStringLiteral("header row: missing column \"%1\"")
                .arg(QLatin1String(schema[i].name));
    return std::nullopt;
}

template <typename Record>
std::optional<QString> RecordsFromCsv(const Schema<Record> &schema, const QByteArray &input,
                                      QList<Record> &records) {
    QList<QStringList> rows;
    if (auto error = ParseCsv(input, rows))
        return error;
    if (rows.isEmpty())
        return QStringLiteral("the input is empty: expected a header row");
    QList<qsizetype> columns;
    if (auto error = MapHeader(schema, rows.first(), columns))
        return error;
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        if (cells.size() != columns.size())
            return QStringLiteral("row %1: %2 fields where the header has %3")
                .arg(r)
                .arg(cells.size())
                .arg(columns.size());
        Record record;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const auto &field = schema[columns[c]];
            if (auto problem = SetFromCell(record, field, cells[c]))
                return FieldError(r, field.name, *problem);
        }
        records.append(record);
    }
    return std::nullopt;
}

template <typename Record>
std::optional<QString> RecordFromJson(const Schema<Record> &schema, const QJsonValue &value,
                                      qsizetype row, Record &record) {
    if (!value.isObject())
        return QStringLiteral("row %1: expected an object").arg(row);
    const QJsonObject object = value.toObject();
    for (const QString &key : object.keys()) {
        const bool known = std::any_of(schema.begin(), schema.end(),
                                       [&](const auto &f) { return key == QLatin1String(f.name); });
        if (!known)
            return QStringLiteral("row %1: unknown field \"%2\"").arg(row).arg(key);
    }
    for (const auto &field : schema) {
        const QString name = QString::fromLatin1(field.name);
        if (!object.contains(name))
            return FieldError(row, name, QStringLiteral("missing"));
        if (auto problem = SetFromJson(record, field, object.value(name)))
            return FieldError(row, name, *problem);
    }
    return std::nullopt;
}

template <typename Record>
std::optional<QString> RecordsFromJson(const Schema<Record> &schema, const QByteArray &input,
                                       QList<Record> &records) {
    QJsonArray array;
    if (auto error = ParseJsonArray(input, array))
        return error;
    for (qsizetype i = 0; i < array.size(); ++i) {
        Record record;
        if (auto error = RecordFromJson(schema, array[i], i + 1, record))
            return error;
        records.append(record);
    }
    return std::nullopt;
}

// Nothing is cut on the way into the file: a text the record cannot keep
// whole is refused.
template <typename Record> std::optional<QString> CheckStorable(const QList<Record> &records) {
    for (qsizetype i = 0; i < records.size(); ++i)
        if (const auto unstorable = FirstUnstorableField(records[i]))
            return FieldError(i + 1, unstorable->first, unstorable->second);
    return std::nullopt;
}

template <typename Record> int Import(const DataFile<Record> &data, const Options &options) {
    const QString path = options.file.isEmpty() ? data.defaultName : options.file;
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Refuse(QStringLiteral("cannot read standard input"));
    const QByteArray input = in.readAll();

    QList<Record> records;
    auto error = options.format == "json" ? RecordsFromJson(data.schema, input, records)
                                          : RecordsFromCsv(data.schema, input, records);
    if (!error)
        error = CheckStorable(records);
    if (error)
        return Refuse(*error + ". Nothing was imported.");

    QList<Record> table;
    if (options.append) {
        const FileOutcome loaded = LoadExisting(data, path, table);
        if (!loaded.ok)
            return Refuse(loaded.error);
    }
    table += records;
    const FileOutcome saved = data.save(path, table);
    if (!saved.ok)
        return Refuse(saved.error);
    std::fprintf(stderr, "kelvane-data: %lld %s written to %s\n", qlonglong(table.size()),
                 options.kind.toLocal8Bit().constData(), QFile::encodeName(path).constData());
    return ExitOk;
}

int RunExport(const QStringList &args) {
    Options options;
    if (auto error = ParseOptions(args, {"--with-passwords"}, options))
        return UsageError(*error);
    return options.kind == "sites" ? Export(SitesFile(), options) : Export(ProfilesFile(), options);
}

int RunImport(const QStringList &args) {
    Options options;
    if (auto error = ParseOptions(args, {"--append"}, options))
        return UsageError(*error);
    return options.kind == "sites" ? Import(SitesFile(), options) : Import(ProfilesFile(), options);
}

} // namespace

QList<Command> DataCommands() {
    return {
        {"export", "sites|profiles [--file PATH] [--format csv|json] [--with-passwords]",
         "write the records of a data file to standard output; site passwords are left "
         "empty unless --with-passwords is given",
         RunExport},
        {"import", "sites|profiles [--file PATH] [--format csv|json] [--append]",
         "replace (or with --append, extend) a data file with records read from standard "
         "input; any bad record refuses the whole input and leaves the file untouched",
         RunImport},
    };
}
