#pragma once

#include <QString>

// The settings file: the executable's path with its extension replaced by
// ".ini". Windows private-profile semantics: sections and keys without regard
// to case, missing values read as the default, every write goes to disk at
// once and throws KelvaneError("Unable to write to <full path>") on failure.
// When the executable's folder cannot be written (an installed program), the
// file of the same name lives in the user's configuration folder, "Kelvane",
// and starts as a copy of the file beside the program when there is one.
QString SettingsPath();
QString SettingsPathFor(const QString &executable);
// Where the settings live, when that is not beside the program; else empty.
QString SettingsMovedNotice();
void SetSettingsPath(const QString &path); // empty restores the default

class IniFile {
public:
    explicit IniFile(const QString &path = SettingsPath());

    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void WriteString(const QString &section, const QString &key, const QString &value);

    const QString &path() const { return path_; }

private:
    QString path_;
};
