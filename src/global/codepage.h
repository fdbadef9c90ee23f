#pragma once

// The 8-bit code page of the data files and the submission logs. Characters
// the code page cannot represent become "?".

#include <QByteArray>
#include <QString>
#include <QStringView>

inline constexpr const char *DefaultCodePage = "windows-1252";

// Selects the code page by name ("windows-1251", "cp1251", "1251", any
// iconv name). Returns false and keeps the current one when it is unknown.
bool SetCodePage(const QString &name);
QString CodePageName();

QByteArray ToCodePage(QStringView text);
QString FromCodePage(const char *bytes, qsizetype length);
inline QString FromCodePage(const QByteArray &bytes) {
    return FromCodePage(bytes.constData(), bytes.size());
}

// Appends text, encoded, to out.
void AppendInCodePage(QByteArray &out, QStringView text);

// True when bytes decode to exactly text.
bool EqualsInCodePage(QStringView text, QByteArrayView bytes);

// Encodes text into dest, writing at most capacity bytes; returns the count.
qsizetype EncodeInto(QStringView text, char *dest, qsizetype capacity);

// Reads "option"/"codepage" from the settings file once and applies it;
// a missing or unknown name leaves windows-1252. Reports nothing.
void ApplyCodePageSetting();
