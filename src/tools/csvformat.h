#pragma once

// CSV as RFC 4180 writes it: UTF-8, CRLF line ends, fields quoted when they
// hold a comma, a quote or a line break.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

QByteArray CsvLine(const QStringList &cells);

// Parses the whole input (header row included). On malformed input returns
// the reason, naming the row (row 0 is the header).
std::optional<QString> ParseCsv(const QByteArray &input, QList<QStringList> &rows);
