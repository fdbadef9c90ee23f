#pragma once

#include "tools/recordschema.h"

#include <QByteArray>

// A table in the export format: CSV with a header row, or a JSON array.
template <typename Record>
QByteArray ExportText(const Schema<Record> &schema, const QList<Record> &table,
                      const QString &format);
