#include "tools/jsonformat.h"

#include <QJsonDocument>

namespace {

QByteArray ValueText(const QJsonValue &value) {
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray ObjectText(const JsonMembers &members) {
    QByteArray text = "{";
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += ValueText(members[i].first) + ": " + ValueText(members[i].second);
    }
    return text + "}";
}

} // namespace

QByteArray JsonArrayText(const QList<JsonMembers> &objects) {
    if (objects.isEmpty())
        return "[]\n";
    QByteArray text = "[\n";
    for (qsizetype i = 0; i < objects.size(); ++i)
        text += "  " + ObjectText(objects[i]) + (i + 1 < objects.size() ? ",\n" : "\n");
    return text + "]\n";
}

std::optional<QString> ParseJsonArray(const QByteArray &input, QJsonArray &array) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("malformed JSON at character %1: %2")
            .arg(error.offset)
            .arg(error.errorString());
    if (!document.isArray())
        return QStringLiteral("malformed JSON: expected an array of records");
    array = document.array();
    return std::nullopt;
}
