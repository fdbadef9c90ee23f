#include "tools/recordschema.h"

#include "global/clock.h"
#include "global/codepage.h"
#include "global/records.h"

#include <cmath>
#include <limits>

namespace {

using Site = TStringsite;
using Profile = TStringprofile;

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
std::optional<QString> SetDay(Record &record, const FieldSpec<Record> &field, double day) {
    if (!IsUsableDay(day))
        return QStringLiteral("%1 is not a day from %2 to %3 (1 January 1 to 31 December 9999)")
            .arg(QString::number(day, 'g', 17))
            .arg(FirstDay)
            .arg(LastDay);
    record.*std::get<double Record::*>(field.member) = day;
    return std::nullopt;
}

template <typename Record>
std::optional<QString> SetInteger(Record &record, const FieldSpec<Record> &field, qint32 value) {
    if (field.kind == FieldKind::Category)
        if (auto error = CheckCategory(value))
            return error;
    record.*std::get<qint32 Record::*>(field.member) = value;
    return std::nullopt;
}

std::optional<qint32> JsonInt32(const QJsonValue &value) {
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != std::trunc(d) || d < std::numeric_limits<qint32>::min() ||
        d > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(d);
}

// Compares each text field with what a save and a load would give back.
template <typename Record>
std::optional<std::pair<QString, QString>> FirstChanged(const Record &original, const Record &kept,
                                                        const Schema<Record> &schema) {
    for (const FieldSpec<Record> &field : schema) {
        if (field.kind != FieldKind::Text)
            continue;
        const auto member = std::get<QString Record::*>(field.member);
        const QString &text = original.*member;
        if (text == kept.*member)
            continue;
        const QString reason =
            text.size() > field.capacity
                ? QStringLiteral("the text is %1 characters long; the data file keeps at most %2")
                      .arg(text.size())
                      .arg(field.capacity)
                : QStringLiteral("the text does not fit the data file in code page %1 (too many "
                                 "bytes, or a character the code page cannot hold)")
                      .arg(CodePageName());
        return std::make_pair(QString::fromLatin1(field.name), reason);
    }
    return std::nullopt;
}

} // namespace

const Schema<TStringsite> &SiteSchema() {
    static const Schema<Site> schema = {
        {"name", FieldKind::Text, &Site::name, StoredWidth<&TSiteFileRecord::name>},
        {"url", FieldKind::Text, &Site::url, StoredWidth<&TSiteFileRecord::url>},
        {"category", FieldKind::Category, &Site::category, 0},
        {"submitted", FieldKind::DayNumber, &Site::submitted, 0},
        {"period", FieldKind::Integer, &Site::period, 0},
        {"field", FieldKind::Text, &Site::field, StoredWidth<&TSiteFileRecord::field>},
        {"value", FieldKind::Text, &Site::value, StoredWidth<&TSiteFileRecord::value>},
        {"login", FieldKind::Boolean, &Site::login, 0},
        {"loginurl", FieldKind::Text, &Site::loginurl, StoredWidth<&TSiteFileRecord::loginurl>},
        {"userfield", FieldKind::Text, &Site::userfield, StoredWidth<&TSiteFileRecord::userfield>},
        {"passfield", FieldKind::Text, &Site::passfield, StoredWidth<&TSiteFileRecord::passfield>},
        {"username", FieldKind::Text, &Site::username, StoredWidth<&TSiteFileRecord::username>},
        {"password", FieldKind::Text, &Site::password, StoredWidth<&TSiteFileRecord::password>},
    };
    return schema;
}

const Schema<TStringprofile> &ProfileSchema() {
    static const Schema<Profile> schema = {
        {"profilename", FieldKind::Text, &Profile::profilename,
         StoredWidth<&TProfileFileRecord::profilename>},
        {"firstname", FieldKind::Text, &Profile::firstname,
         StoredWidth<&TProfileFileRecord::firstname>},
        {"lastname", FieldKind::Text, &Profile::lastname,
         StoredWidth<&TProfileFileRecord::lastname>},
        {"fullname", FieldKind::Text, &Profile::fullname,
         StoredWidth<&TProfileFileRecord::fullname>},
        {"email", FieldKind::Text, &Profile::email, StoredWidth<&TProfileFileRecord::email>},
        {"address1", FieldKind::Text, &Profile::address1,
         StoredWidth<&TProfileFileRecord::address1>},
        {"address2", FieldKind::Text, &Profile::address2,
         StoredWidth<&TProfileFileRecord::address2>},
        {"city", FieldKind::Text, &Profile::city, StoredWidth<&TProfileFileRecord::city>},
        {"state", FieldKind::Text, &Profile::state, StoredWidth<&TProfileFileRecord::state>},
        {"country", FieldKind::Text, &Profile::country, StoredWidth<&TProfileFileRecord::country>},
        {"zip", FieldKind::Text, &Profile::zip, StoredWidth<&TProfileFileRecord::zip>},
        {"phone", FieldKind::Text, &Profile::phone, StoredWidth<&TProfileFileRecord::phone>},
        {"organization", FieldKind::Text, &Profile::organization,
         StoredWidth<&TProfileFileRecord::organization>},
        {"job", FieldKind::Text, &Profile::job, StoredWidth<&TProfileFileRecord::job>},
        {"url", FieldKind::Text, &Profile::url, StoredWidth<&TProfileFileRecord::url>},
        {"title", FieldKind::Text, &Profile::title, StoredWidth<&TProfileFileRecord::title>},
        {"subtitle", FieldKind::Text, &Profile::subtitle,
         StoredWidth<&TProfileFileRecord::subtitle>},
        {"keyword", FieldKind::Text, &Profile::keyword, StoredWidth<&TProfileFileRecord::keyword>},
        {"shortdesc", FieldKind::Text, &Profile::shortdesc,
         StoredWidth<&TProfileFileRecord::shortdesc>},
        {"longdesc", FieldKind::Text, &Profile::longdesc,
         StoredWidth<&TProfileFileRecord::longdesc>},
        {"category", FieldKind::Text, &Profile::category,
         StoredWidth<&TProfileFileRecord::category>},
        {"subcategory", FieldKind::Text, &Profile::subcategory,
         StoredWidth<&TProfileFileRecord::subcategory>},
        {"optional1", FieldKind::Text, &Profile::optional1,
         StoredWidth<&TProfileFileRecord::optional1>},
        {"optional2", FieldKind::Text, &Profile::optional2,
         StoredWidth<&TProfileFileRecord::optional2>},
        {"optional3", FieldKind::Text, &Profile::optional3,
         StoredWidth<&TProfileFileRecord::optional3>},
        {"optional4", FieldKind::Text, &Profile::optional4,
         StoredWidth<&TProfileFileRecord::optional4>},
        {"optional5", FieldKind::Text, &Profile::optional5,
         StoredWidth<&TProfileFileRecord::optional5>},
        {"padurl", FieldKind::Text, &Profile::padurl, StoredWidth<&TProfileFileRecord::padurl>},
        {"regnow", FieldKind::Text, &Profile::regnow, StoredWidth<&TProfileFileRecord::regnow>},
        {"shareit", FieldKind::Text, &Profile::shareit, StoredWidth<&TProfileFileRecord::shareit>},
        {"plimus", FieldKind::Text, &Profile::plimus, StoredWidth<&TProfileFileRecord::plimus>},
        {"backlink", FieldKind::Text, &Profile::backlink,
         StoredWidth<&TProfileFileRecord::backlink>},
        {"lisence", FieldKind::Text, &Profile::lisence, StoredWidth<&TProfileFileRecord::lisence>},
    };
    return schema;
}

template <typename Record> QString CellText(const Record &record, const FieldSpec<Record> &field) {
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
        field.member);
}

template <typename Record> QJsonValue JsonOf(const Record &record, const FieldSpec<Record> &field) {
    return std::visit([&](auto member) { return QJsonValue(record.*member); }, field.member);
}

template <typename Record>
std::optional<QString> SetFromCell(Record &record, const FieldSpec<Record> &field,
                                   const QString &cell) {
    switch (field.kind) {
    case FieldKind::Text:
        record.*std::get<QString Record::*>(field.member) = cell;
        return std::nullopt;
    case FieldKind::Integer:
    case FieldKind::Category: {
        const auto value = ParseInt32(cell);
        if (!value)
            return NotA("a whole number", cell);
        return SetInteger(record, field, *value);
    }
    case FieldKind::DayNumber: {
        bool ok = false;
        const double value = cell.toDouble(&ok);
        if (!ok || !std::isfinite(value) || cell.trimmed() != cell)
            return NotA("a number", cell);
        return SetDay(record, field, value);
    }
    case FieldKind::Boolean: {
        const bool yes = cell == "true" || cell == "1";
        if (!yes && cell != "false" && cell != "0")
            return NotA("true, false, 1 or 0", cell);
        record.*std::get<bool Record::*>(field.member) = yes;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

template <typename Record>
std::optional<QString> SetFromJson(Record &record, const FieldSpec<Record> &field,
                                   const QJsonValue &value) {
    switch (field.kind) {
    case FieldKind::Text:
        if (!value.isString())
            return QStringLiteral("expected a text");
        record.*std::get<QString Record::*>(field.member) = value.toString();
        return std::nullopt;
    case FieldKind::Integer:
    case FieldKind::Category: {
        const auto number = JsonInt32(value);
        if (!number)
            return QStringLiteral("expected a whole number");
        return SetInteger(record, field, *number);
    }
    case FieldKind::DayNumber:
        if (!value.isDouble())
            return QStringLiteral("expected a number");
        return SetDay(record, field, value.toDouble());
    case FieldKind::Boolean:
        if (!value.isBool())
            return QStringLiteral("expected true or false");
        record.*std::get<bool Record::*>(field.member) = value.toBool();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringsite &site) {
    return FirstChanged(site, SiteFromRecord(SiteToRecord(site)), SiteSchema());
}

std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringprofile &profile) {
    return FirstChanged(profile, ProfileFromRecord(ProfileToRecord(profile)), ProfileSchema());
}

template QString CellText(const Site &, const FieldSpec<Site> &);
template QString CellText(const Profile &, const FieldSpec<Profile> &);
template QJsonValue JsonOf(const Site &, const FieldSpec<Site> &);
template QJsonValue JsonOf(const Profile &, const FieldSpec<Profile> &);
template std::optional<QString> SetFromCell(Site &, const FieldSpec<Site> &, const QString &);
template std::optional<QString> SetFromCell(Profile &, const FieldSpec<Profile> &, const QString &);
template std::optional<QString> SetFromJson(Site &, const FieldSpec<Site> &, const QJsonValue &);
template std::optional<QString> SetFromJson(Profile &, const FieldSpec<Profile> &,
                                            const QJsonValue &);
