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

// A setting of the settings file: where it is kept and what it reads as when
// the file does not say.
template <typename T> struct Setting {
    QString section;
    QString key;
    T fallback;
};

// The settings, each named once.
inline const Setting<int> CategorySetting{"log", "category", 0};   // the category shown
inline const Setting<int> SiteRowSetting{"log", "sitenumber", -1}; // the selected row
inline const Setting<int> ProfileSetting{"log", "profile", -1};    // the selected profile
inline const Setting<bool> AutoFillSetting{"option", "autofill", false};
inline const Setting<bool> AutoLoginSetting{"option", "autologin", false};
// Choices and the fields outside forms are listed and filled.
inline const Setting<bool> FillChoicesSetting{"option", "fillchoices", true};
inline const Setting<int> SkinSetting{"skin", "skin", -1};
// The caption of the profiles' additional field number (from 1).
Setting<QString> AdditionalCaptionSetting(int number);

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

    int Read(const Setting<int> &setting) const;
    bool Read(const Setting<bool> &setting) const;
    QString Read(const Setting<QString> &setting) const;
    void Write(const Setting<int> &setting, int value);
    void Write(const Setting<bool> &setting, bool value);
    void Write(const Setting<QString> &setting, const QString &value);

    const QString &path() const { return path_; }

private:
    QString path_;
};
