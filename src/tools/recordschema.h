#pragma once

// The fields of the site and profile records as the export format's columns,
// in declared order: how each value is written as text or JSON, and how input
// is checked before it reaches a data file.

#include "global/recordfields.h"
#include "global/types.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// A column is one field of the record, headed by the field's name.
template <typename Record> using Column = RecordField<Record>;

template <typename Record> using Schema = QList<Column<Record>>;

const Schema<TStringsite> &SiteSchema();
const Schema<TStringprofile> &ProfileSchema();

// Values as CSV cells and JSON values.
template <typename Record> QString CellText(const Record &record, const Column<Record> &column);
template <typename Record> QJsonValue JsonOf(const Record &record, const Column<Record> &column);

// Set one field from input; the error text names only the problem.
template <typename Record>
std::optional<QString> SetFromCell(Record &record, const Column<Record> &column,
                                   const QString &cell);
template <typename Record>
std::optional<QString> SetFromJson(Record &record, const Column<Record> &column,
                                   const QJsonValue &value);

// The first field the data file would not keep exactly (too long, or a
// character outside the code page), with the reason; nullopt when it fits.
std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringsite &site);
std::optional<std::pair<QString, QString>> FirstUnstorableField(const TStringprofile &profile);
