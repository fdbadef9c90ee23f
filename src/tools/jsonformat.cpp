/*
 * Writes and reads the JSON form of record tables. JsonArrayText builds each object by hand, one
 * per line, so members keep the order given, and it uses Qt's serializer only for single keys and
 * values. ParseJsonArray lets QJsonDocument parse and check the input, requires a top-level array,
 * and then rescans the raw text with FirstDuplicateKey before handing the array over.
 */
#include "tools/jsonformat.h"

#include <QJsonDocument>
#include <QSet>
#include <vector>

namespace {

QByteArray ValueText(const QJsonValue &value) {
    // A lone value is wrapped in a one-element array and the brackets are cut off; for example,
    // the string a"b serializes as ["a\"b"], which leaves "a\"b".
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

// The text of a JSON string token, escapes resolved.
QString StringToken(QByteArrayView token) {
    // The same wrapping in reverse, so that Qt resolves the escapes of one string token.
    const QByteArray wrapped = '[' + token.toByteArray() + ']';
    return QJsonDocument::fromJson(wrapped).array().first().toString();
}

// Index just past the string token that starts at `from` (a quote).
qsizetype EndOfString(const QByteArray &text, qsizetype from) {
    // A backslash skips the byte after it, so an escaped quote does not end the token; the result
    // is one past the closing quote.
    qsizetype i = from + 1;
    while (i < text.size() && text[i] != '"')
        i += text[i] == '\\' ? 2 : 1;
    return i + 1;
}

struct DuplicateKey {
    qsizetype item; // 1-based, in the top-level array
    QString key;
};

// The parser keeps the last of two equal keys without a word. Scans text that
// has already parsed, so only strings, brackets and commas need telling apart.
std::optional<DuplicateKey> FirstDuplicateKey(const QByteArray &json) {
    // object tells braces from brackets. expectKey is true right after an opening brace and after
    // each comma inside an object, and false after a key, so a string value is never taken for a
    // key.
    struct Scope {
        bool object;
        bool expectKey;
        QSet<QString> keys;
    };
    std::vector<Scope> scopes;
    // Commas at depth one separate top-level elements, so item counts elements from 1.
    qsizetype item = 1;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '"') {
            const qsizetype end = EndOfString(json, i);
            if (!scopes.empty() && scopes.back().object && scopes.back().expectKey) {
                const QString key = StringToken(QByteArrayView(json).sliced(i, end - i));
                if (scopes.back().keys.contains(key))
                    return DuplicateKey{item, key};
                scopes.back().keys.insert(key);
                scopes.back().expectKey = false;
            }
            // Jumping past the whole token keeps brackets and commas inside strings from being
            // read as structure.
            i = end - 1;
        } else if (c == '{' || c == '[') {
            scopes.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            scopes.pop_back();
        } else if (c == ',' && scopes.size() == 1) {
            ++item;
        } else if (c == ',' && !scopes.empty() && scopes.back().object) {
            scopes.back().expectKey = true;
        }
    }
    return std::nullopt;
}

} // namespace

QByteArray JsonArrayText(const QList<JsonMembers> &objects) {
    // An empty table still yields a valid array, "[]\n".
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
    // error.offset is a character position within the whole input, not a row number.
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("malformed JSON at character %1: %2")
            .arg(error.offset)
            .arg(error.errorString());
    if (!document.isArray())
        return QStringLiteral("malformed JSON: expected an array of records");
    if (const auto duplicate = FirstDuplicateKey(input))
        return QStringLiteral("row %1: the key \"%2\" appears twice")
            .arg(duplicate->item)
            .arg(duplicate->key);
    array = document.array();
    return std::nullopt;
}
