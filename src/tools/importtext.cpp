// Records from CSV or JSON text, checked field by field before they reach a
// data file.

#include "tools/importtext.h"

#include "global/global.h"
#include "tools/csvformat.h"
#include "tools/jsonformat.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

namespace {

// Builds the message for a field-level failure, for example FieldError(3, "url", "missing") gives:
// row 3, field "url": missing.
QString FieldError(qsizetype row, const QString &field, const QString &problem) {
    return QStringLiteral("row %1, field \"%2\": %3").arg(row).arg(field, problem);
}

// Maps each header cell to its field; every field exactly once.

template <typename Record>
std::optional<QString> MapHeader(const Schema<Record> &schema, const QStringList &header,
                                 QList<qsizetype> &columns) {
    // columns[c] becomes the schema index for header cell c, so cells can be read in any header
    // order; for example, schema (name, url) with header "url,name" gives columns {1, 0}.
    for (const QString &name : header) {
        qsizetype index = -1;
        for (qsizetype i = 0; i < schema.size(); ++i)
            if (name == QLatin1String(schema[i].name))
                index = i;
        // The checks run in a fixed order: an unknown name is reported before a repeat, and
        // missing columns only after every header cell has been accepted.
        if (index < 0)
            return QStringLiteral("header row: unknown column \"%1\"").arg(name);
        if (columns.contains(index))
            return QStringLiteral("header row: column \"%1\" appears twice").arg(name);
        columns.append(index);
    }
    // A schema index that no header cell claimed is a missing column; the first such index in
    // schema order is the one reported.
    for (qsizetype i = 0; i < schema.size(); ++i)
        if (!columns.contains(i))
            return QStringLiteral("header row: missing column \"%1\"")
                .arg(QLatin1String(schema[i].name));
    return std::nullopt;
}

// Fills record from one array element, and row is its 1-based position for messages. All keys are
// checked against the schema before any field is read, so an object with both an unknown key and a
// missing field reports the unknown key.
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
        // SetFromJson returns the problem with the value; record may already be partly filled when
        // an error is returned.
        if (auto problem = SetFromJson(record, field, object.value(name)))
            return FieldError(row, name, *problem);
    }
    return std::nullopt;
}

// The texts the editors give a box of several lines. Every other text is one
// line: a line break there would split a log line or a list item, and other
// control characters have no business in a name or an address either.
bool IsMultiLine(QString TStringsite::*text) {
    // Compares member pointers, so only a site's field and value members count as multi-line.
    return text == &TStringsite::field || text == &TStringsite::value;
}

// Exactly six profile members take several lines; any other text member is one-line.
bool IsMultiLine(QString TStringprofile::*text) {
    using P = TStringprofile;
    for (QString P::*multiLine :
         {&P::address1, &P::address2, &P::shortdesc, &P::longdesc, &P::optional4, &P::optional5})
        if (text == multiLine)
            return true;
    return false;
}

// The first character text may not hold, named with its place; a NUL cuts
// a text short wherever it stands.
std::optional<QString> ForbiddenCharacter(const QString &text, bool multiLine) {
    // Positions are 1-based UTF-16 code units, so a character outside the Basic Multilingual Plane
    // counts as two.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // The code is four hex digits, zero-padded and upper-cased; for example, a tab (9) gives
        // U+0009 and DEL gives U+007F.
        const QString code = QStringLiteral("U+%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
        // NUL is tested first, so a NUL in a one-line text is reported as a NUL rather than as a
        // control character.
        if (c == 0)
            return QStringLiteral("character %1 is a NUL (%2), which no text may hold")
                .arg(i + 1)
                .arg(code);
        // Multi-line texts let every control character except NUL through; one-line texts refuse
        // everything below 0x20 and DEL.
        if (!multiLine && (c < 0x20 || c == 0x7F))
            return QStringLiteral("character %1 is a %2 (%3), which a one-line text may not hold")
                .arg(i + 1)
                .arg(c == '\n' || c == '\r' ? QStringLiteral("line break")
                                            : QStringLiteral("control character"))
                .arg(code);
    }
    return std::nullopt;
}

template <typename Record>
std::optional<std::pair<QString, QString>> FirstForbiddenCharacter(const Schema<Record> &schema,
                                                                   const Record &record) {
    // Only Text columns are checked, in schema order. column.text() yields a member pointer that
    // both reads the value and selects the multi-line rule. The result pairs the column name with
    // the problem.
    for (const Column<Record> &column : schema) {
        if (column.kind != FieldKind::Text)
            continue;
        const auto text = column.text();
        if (const auto problem = ForbiddenCharacter(record.*text, IsMultiLine(text)))
            return std::make_pair(QString::fromLatin1(column.name), *problem);
    }
    return std::nullopt;
}

// These overloads let the CheckStorable template find the schema from the record type alone.
const Schema<TStringsite> &SchemaOf(const TStringsite &) {
    return SiteSchema();
}

const Schema<TStringprofile> &SchemaOf(const TStringprofile &) {
    return ProfileSchema();
}

// Like FieldError, but names the record instead of a field, for example: row 2 ("Foo"): problem.
QString RowError(qsizetype row, const QString &name, const QString &problem) {
    return QStringLiteral("row %1 (\"%2\"): %3").arg(row).arg(name, problem);
}

std::optional<QString> EditorRuleError(const QList<TStringsite> &existing,
                                       const QList<TStringsite> &sites) {
    // Each domain once: it names the site's line in every submission log.
    QHash<QString, QString> owners;
    // owners maps each domain to a description of who holds it. It is seeded from the file first,
    // so an input row that collides with the file names the file's site. A domain held twice in
    // the file keeps the last site's description.
    for (const TStringsite &site : existing)
        owners.insert(GetDomain(site.url),
                      QStringLiteral("the site \"%1\" already in the file").arg(site.name));
    for (qsizetype i = 0; i < sites.size(); ++i) {
        const TStringsite &site = sites[i];
        // The list-length check comes before the domain check, so a row failing both reports the
        // lists.
        if (!ListsMatch(site.field, site.value))
            return RowError(i + 1, site.name,
                            QStringLiteral("the field list has %1 items and the value list %2; "
                                           "every field needs one value")
                                .arg(SplitList(site.field).size())
                                .arg(SplitList(site.value).size()));
        const QString domain = GetDomain(site.url);
        if (const auto owner = owners.constFind(domain); owner != owners.cend())
            return RowError(
                i + 1, site.name,
                QStringLiteral("the domain \"%1\" is already used by %2").arg(domain, *owner));
        // Registered only after the row passes, so a later row with the same domain gets, for
        // example: the domain "x" is already used by row 2 ("Foo").
        owners.insert(domain, QStringLiteral("row %1 (\"%2\")").arg(i + 1).arg(site.name));
    }
    return std::nullopt;
}

std::optional<QString> EditorRuleError(const QList<TStringprofile> &existing,
                                       const QList<TStringprofile> &profiles) {
    QHash<QString, QString> owners;
    for (const TStringprofile &profile : existing)
        owners.insert(profile.profilename, QStringLiteral("a profile already in the file"));
    for (qsizetype i = 0; i < profiles.size(); ++i) {
        const QString &name = profiles[i].profilename;
        // The name's fitness as a log file name is checked before uniqueness, so a bad name that
        // is also repeated reports the bad name.
        if (!IsUsableLogName(name))
            return RowError(
                i + 1, name,
                QStringLiteral("a profile name cannot be \".\" or \"..\" or contain \"/\", "
                               "\"\\\" or control characters, because it also "
                               "names the profile's log file"));
        if (const auto owner = owners.constFind(name); owner != owners.cend())
            return RowError(i + 1, name,
                            QStringLiteral("the profile name is already used by %1").arg(*owner));
        // Rows are numbered from 1 so that a repeat within the input names the earlier row in the
        // same numbering as the messages.
        owners.insert(name, QStringLiteral("row %1").arg(i + 1));
    }
    return std::nullopt;
}

} // namespace

// records is appended to, not cleared; on failure, the rows read before the failing one are
// already in it.
template <typename Record>
std::optional<QString> RecordsFromCsv(const Schema<Record> &schema, const QByteArray &input,
                                      QList<Record> &records) {
    QList<QStringList> rows;
    if (auto error = ParseCsv(input, rows))
        return error;
    // An input without even a header row is refused, but a header with no data rows yields no
    // records and no error.
    if (rows.isEmpty())
        return QStringLiteral("the input is empty: expected a header row");
    QList<qsizetype> columns;
    if (auto error = MapHeader(schema, rows.first(), columns))
        return error;
    // r starts at 1 to skip the header, so the first data row is called row 1 even though it is
    // rows[1].
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QStringList &cells = rows[r];
        // Each data row must have exactly as many cells as the header; no cell is filled in or
        // dropped.
        if (cells.size() != columns.size())
            return QStringLiteral("row %1: %2 fields where the header has %3")
                .arg(r)
                .arg(cells.size())
                .arg(columns.size());
        Record record;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            // columns translates the cell's position into the schema field, so the header's order
            // decides which field a cell sets.
            const auto &field = schema[columns[c]];
            if (auto problem = SetFromCell(record, field, cells[c]))
                return FieldError(r, field.name, *problem);
        }
        records.append(record);
    }
    return std::nullopt;
}

// Row numbers here are the array position plus one, which matches the 1-based item count
// ParseJsonArray uses for duplicate keys. Records are appended, as in RecordsFromCsv.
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

// Stops at the first record that fails, numbered from 1. The forbidden-character check runs before
// FirstUnstorableField, so a record with both problems reports the character.
template <typename Record> std::optional<QString> CheckStorable(const QList<Record> &records) {
    for (qsizetype i = 0; i < records.size(); ++i) {
        auto unstorable = FirstForbiddenCharacter(SchemaOf(records[i]), records[i]);
        if (!unstorable)
            unstorable = FirstUnstorableField(records[i]);
        if (unstorable)
            return FieldError(i + 1, unstorable->first, unstorable->second);
    }
    return std::nullopt;
}

// Dispatches by record type to the matching EditorRuleError overload.
template <typename Record>
std::optional<QString> CheckEditorRules(const QList<Record> &existing,
                                        const QList<Record> &records) {
    return EditorRuleError(existing, records);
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
template std::optional<QString> CheckEditorRules(const QList<TStringsite> &,
                                                 const QList<TStringsite> &);
template std::optional<QString> CheckEditorRules(const QList<TStringprofile> &,
                                                 const QList<TStringprofile> &);
