#pragma once

// The fields of the site and profile records as columns: names in declared
// order, how each value is written as text or JSON, and how input is checked
// before it reaches a data file.

#include "global/types.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

enum class FieldKind { Text, Integer, Category, DayNumber, Boolean };

template <typename Record> struct FieldSpec {
    using Member =
        std::variant<QString Record::*, qint32 Record::*, double Record::*, bool Record::*>;
    const char *name;
    FieldKind kind;
    Member member;
    int capacity; // characters the data file keeps (texts only)
};

template <typename Record> using Schema = QList<FieldSpec<Record>>;

const Schema<TStringsite> &SiteSchema();
const Schema<TStringprofile> &ProfileSchema();

// Values as CSV cells and JSON values.
template <typename Record> QString CellText(const Record &record, const FieldSpec<Record> &field);
template <typename Record> QJsonValue JsonOf(const Record &record, const FieldSpec<Record> &field);

// Set one field from input; the error text names only the problem.
template <typename Record>
std::optional<QString> SetFromCell(Record &record, const FieldSpec<Record> &field,
                                   const QString &cell);
template <typename Record>
std::optional<QString> SetFromJson(Record &record, const FieldSpec<Record> &field,
                                   const QJsonValue &value);

// The first field the data file would not keep exactly (too long, or a
// character outside the code page), with the reason; nullopt when it fits.
std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringsite &site);
std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringprofile &profile);
