/*
 * Turns a table of records into export text. For "json", each record becomes an ordered list of
 * members that follows the schema's field order, and JsonArrayText formats the whole list; any
 * other format string produces CSV, a header row of field names followed by one CsvLine per
 * record.
 */
#include "tools/exporttext.h"

#include "tools/csvformat.h"
#include "tools/jsonformat.h"

template <typename Record>
QByteArray ExportText(const Schema<Record> &schema, const QList<Record> &table,
                      const QString &format) {
    if (format == "json") {
        QList<JsonMembers> objects;
        for (const Record &record : table) {
            JsonMembers members;
            for (const auto &field : schema)
                members.append({QString::fromLatin1(field.name), JsonOf(record, field)});
            objects.append(members);
        }
        return JsonArrayText(objects);
    }
    // Every format other than "json" falls through to CSV, and the header row is written even when
    // the table is empty.
    QStringList header;
    for (const auto &field : schema)
        header.append(QString::fromLatin1(field.name));
    QByteArray text = CsvLine(header);
    for (const Record &record : table) {
        QStringList cells;
        for (const auto &field : schema)
            cells.append(CellText(record, field));
        text += CsvLine(cells);
    }
    return text;
}

// The template is defined only here, so these two instantiations are the ones other files can link
// against.
template QByteArray ExportText(const Schema<TStringsite> &, const QList<TStringsite> &,
                               const QString &);
template QByteArray ExportText(const Schema<TStringprofile> &, const QList<TStringprofile> &,
                               const QString &);
