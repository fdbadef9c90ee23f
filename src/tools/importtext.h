#pragma once

#include "tools/recordschema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Records read from import text; the error names the row and the field.
template <typename Record>
std::optional<QString> RecordsFromCsv(const Schema<Record> &schema, const QByteArray &input,
                                      QList<Record> &records);
template <typename Record>
std::optional<QString> RecordsFromJson(const Schema<Record> &schema, const QByteArray &input,
                                       QList<Record> &records);
// Nothing is cut on the way into the file: a text the record cannot keep
// whole is refused, and so is a text that would break the files' lines: a
// control character in a one-line text, a NUL in any text.
template <typename Record> std::optional<QString> CheckStorable(const QList<Record> &records);
// What the site and profile editors refuse is refused here too, naming the
// row: a field and a value list of different lengths, a domain or a profile
// name used twice (within the input or with `existing`, the records it is
// appended to), a profile name that cannot name a log file.
template <typename Record>
std::optional<QString> CheckEditorRules(const QList<Record> &existing,
                                        const QList<Record> &records);
