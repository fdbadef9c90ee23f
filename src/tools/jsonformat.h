#pragma once

// JSON: an array of objects, one per record, keys in declared field order.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

using JsonMembers = QList<QPair<QString, QJsonValue>>;

// Writes one object per line, keeping the member order.
QByteArray JsonArrayText(const QList<JsonMembers> &objects);

// Parses input that must be a JSON array; the reason on failure.
std::optional<QString> ParseJsonArray(const QByteArray &input, QJsonArray &array);
