/*
 * Converts the site and profile record fields to and from their export form. CellText and JsonOf
 * write a field as a CSV cell or a JSON value, and SetFromCell and SetFromJson parse input back
 * into the field and check it first. A column's member is a variant of member pointers, and each
 * switch on column.kind picks the alternative to std::get, so a column's kind must match its
 * member type or std::get throws. The category and day checks are shared by both input paths. The
 * templates are instantiated explicitly for the two record types.
 */
#include "tools/recordschema.h"

#include "global/clock.h"
#include "global/records.h"
#include "global/storedtext.h"

#include <cmath>
#include <limits>

namespace {

using Site = TStringsite;
using Profile = TStringprofile;

// Text is read in base 10, and surrounding whitespace is refused: " 5" gives nullopt. An empty
// text fails toInt and also gives nullopt.
std::optional<qint32> ParseInt32(const QString &text) {
    bool ok = false;
    const qint32 value = text.toInt(&ok, 10);
    if (!ok || text.trimmed() != text)
        return std::nullopt;
    return value;
}

std::optional<QString> CheckCategory(qint32 value) {
    if (value < 0 || value >= CategoryCount)
        return QStringLiteral("%1 is outside 0..%2").arg(value).arg(CategoryCount - 1);
    return std::nullopt;
}

QString NotA(const QString &what, const QString &text) {
    return QStringLiteral("\"%1\" is not %2").arg(text, what);
}

// A day outside the dates the log can name would write a line it cannot read.
template <typename Record>
std::optional<QString> SetDay(Record &record, const Column<Record> &column, double day) {
    // The refused day is printed with 17 significant digits, so the message shows the exact value
    // that was given.
    if (!IsUsableDay(day))
        return QStringLiteral("%1 is not a day from %2 to %3 (1 January 1 to 31 December 9999)")
            .arg(QString::number(day, 'g', 17))
            .arg(FirstDay)
            .arg(LastDay);
    record.*std::get<double Record::*>(column.member) = day;
    return std::nullopt;
}

template <typename Record>
std::optional<QString> SetInteger(Record &record, const Column<Record> &column, qint32 value) {
    // Only Category columns are range-checked; an Integer column takes any 32-bit value.
    if (column.kind == FieldKind::Category)
        if (auto error = CheckCategory(value))
            return error;
    record.*std::get<qint32 Record::*>(column.member) = value;
    return std::nullopt;
}

// JSON numbers arrive as doubles. 3.0 gives 3, while 3.5 and 2147483648 give nullopt. NaN also
// fails, because NaN != trunc(NaN).
std::optional<qint32> JsonInt32(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::trunc(d) || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(d);
}

// The column and why, the reason naming "the text" after the column.
template <typename Record>
std::optional<std::pair<QString, QString>> FirstUnstorable(const Record &record) {
    const auto unkept =
        FirstUnkeptText(record, [](const Column<Record> &) { return QStringLiteral("the text"); });
    if (!unkept)
        return std::nullopt;
    // The field name is stored as Latin-1 text in the column description.
    return std::make_pair(QString::fromLatin1(unkept->field->name), unkept->why);
}

} // namespace

const Schema<TStringsite> &SiteSchema() {
    // A function-local static, so the schema is built once, on the first call.
    static const Schema<Site> schema(SiteFields.begin(), SiteFields.end());
    return schema;
}

const Schema<TStringprofile> &ProfileSchema() {
    static const Schema<Profile> schema(ProfileFields.begin(), ProfileFields.end());
    return schema;
}

// Doubles use 17 significant digits, so reading the cell back gives the same double. Booleans are
// written as true or false, and other types are written as decimal numbers.
template <typename Record> QString CellText(const Record &record, const Column<Record> &column) {
    return std::visit(
        [&](auto member) -> QString {
            const auto &value = record.*member;
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>)
                return value;
            else if constexpr (std::is_same_v<T, bool>)
                return value ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(value, 'g', 17);
            else
                return QString::number(value);
        },
        column.member);
}

template <typename Record> QJsonValue JsonOf(const Record &record, const Column<Record> &column) {
    return std::visit([&](auto member) { return QJsonValue(record.*member); }, column.member);
}

// On any returned error, the field keeps its previous value.
template <typename Record>
std::optional<QString> SetFromCell(Record &record, const Column<Record> &column,
                                   const QString &cell) {
    switch (column.kind) {
    case FieldKind::Text:
        record.*std::get<QString Record::*>(column.member) = cell;
        return std::nullopt;
    case FieldKind::Integer:
    case FieldKind::Category: {
        const auto value = ParseInt32(cell);
        if (!value)
            return NotA("a whole number", cell);
        return SetInteger(record, column, *value);
    }
    case FieldKind::DayNumber: {
        bool ok = false;
        const double value = cell.toDouble(&ok);
        if (!ok || !std::isfinite(value) || cell.trimmed() != cell)
            return NotA("a number", cell);
        return SetDay(record, column, value);
    }
    case FieldKind::Boolean: {
        // Only the four exact spellings are accepted, so "True" or "yes" is refused.
        const bool yes = cell == "true" || cell == "1";
        if (!yes && cell != "false" && cell != "0")
            return NotA("true, false, 1 or 0", cell);
        record.*std::get<bool Record::*>(column.member) = yes;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

template <typename Record>
std::optional<QString> SetFromJson(Record &record, const Column<Record> &column,
                                   const QJsonValue &value) {
    switch (column.kind) {
    case FieldKind::Text:
        if (!value.isString())
            return QStringLiteral("expected a text");
        record.*std::get<QString Record::*>(column.member) = value.toString();
        return std::nullopt;
    case FieldKind::Integer:
    case FieldKind::Category: {
        const auto number = JsonInt32(value);
        if (!number)
            return QStringLiteral("expected a whole number");
        return SetInteger(record, column, *number);
    }
    // Any JSON number is taken, fractions included, and SetDay then checks the range.
    case FieldKind::DayNumber:
        if (!value.isDouble())
            return QStringLiteral("expected a number");
        return SetDay(record, column, value.toDouble());
    case FieldKind::Boolean:
        if (!value.isBool())
            return QStringLiteral("expected true or false");
        record.*std::get<bool Record::*>(column.member) = value.toBool();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringsite &site) {
    return FirstUnstorable(site);
}

std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringprofile &profile) {
    return FirstUnstorable(profile);
}

// The templates are defined in this file, so only these instantiations exist for callers to link
// against.
template QString CellText(const Site &, const Column<Site> &);
template QString CellText(const Profile &, const Column<Profile> &);
template QJsonValue JsonOf(const Site &, const Column<Site> &);
template QJsonValue JsonOf(const Profile &, const Column<Profile> &);
template std::optional<QString> SetFromCell(Site &, const Column<Site> &, const QString &);
template std::optional<QString> SetFromCell(Profile &, const Column<Profile> &, const QString &);
template std::optional<QString> SetFromJson(Site &, const Column<Site> &, const QJsonValue &);
template std::optional<QString> SetFromJson(Profile &, const Column<Profile> &, const QJsonValue &);
