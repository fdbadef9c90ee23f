// Records from CSV or JSON text, checked field by field before they reach a
// data file.

#include "tools/importtext.h"

#include "tools/csvformat.h"
#include "tools/jsonformat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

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

} // namespace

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

template <typename Record> std::optional<QString> CheckStorable(const QList<Record> &records) {
    for (qsizetype i = 0; i < records.size(); ++i)
        if (const auto unstorable = FirstUnstorableField(records[i]))
            return FieldError(i + 1, unstorable->first, unstorable->second);
    return std::nullopt;
}

template std::optional<QString> RecordsFromCsv(const Schema<TStringsite> &, const QByteArray &,
                                               QList<TStringsite> &);
template std::optional<QString> RecordsFromCsv(const Schema<TStringprofile> &, const QByteArray &,
                                               QList<TStringprofile> &);
template std::optional<QString> RecordsFromJson(const Schema<TStringsite> &, const QByteArray &,
                                                QList<TStringsite> &);
template std::optional<QString> RecordsFromJson(const Schema<TStringprofile> &, const QByteArray &,
                                                QList<TStringprofile> &);
template std::optional<QString> CheckStorable(const QList<TStringsite> &);
template std::optional<QString> CheckStorable(const QList<TStringprofile> &);
