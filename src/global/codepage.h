#pragma once

// The 8-bit code page of the data files and the submission logs. Characters
// the code page cannot represent become "?".

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

inline constexpr const char *DefaultCodePage = "windows-1252";

// Selects the code page by name ("windows-1251", "cp1251", "1251",
// "ISO-8859-5", "CP932", "UTF-8"): only code pages that keep ASCII as single
// bytes. Returns false and keeps the current one for any other name.
bool SetCodePage(const QString &name);
QString CodePageName();

QByteArray ToCodePage(QStringView text);
QString FromCodePage(const char *bytes, qsizetype length);
inline QString FromCodePage(const QByteArray &bytes) {
    return FromCodePage(bytes.constData(), bytes.size());
}

// Appends text, encoded, to out.
void AppendInCodePage(QByteArray &out, QStringView text);

// The first character of text the code page cannot hold (it would come back
// as something else); nullopt when it holds all of them.
std::optional<char32_t> FirstUnencodable(QStringView text);

// True when bytes decode to exactly text.
bool EqualsInCodePage(QStringView text, QByteArrayView bytes);

// Encodes text into dest, writing at most capacity bytes; returns the count.
qsizetype EncodeInto(QStringView text, char *dest, qsizetype capacity);

// Reads "option"/"codepage" from the settings file once and applies it;
// a missing name leaves windows-1252; a name that cannot be used is reported
// (a warning) and windows-1252 is used.
void ApplyCodePageSetting();
