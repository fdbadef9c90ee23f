/*
 * Reads and writes single settings in an INI file through SimpleIni, with names and values in the
 * data code page. Every read loads the whole file again, and every write loads it, sets one value,
 * serializes it and saves it atomically, so nothing parsed is kept between calls. The Setting
 * overloads forward their section, key and fallback to the typed calls. The file is the override
 * path when one is set, or else a file named after the program, either beside it or in the user's
 * config folder.
 */
#include "global/inifile.h"

#include "global/codepage.h"
#include "global/fileio.h"
#include "global/report.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// Bytes pass through unconverted: values are in the data code page.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace {

// Both read values and defaults are cut to 2047 characters.
constexpr qsizetype MaxReadLength = 2047;

QString &OverridePath() {
    // Empty means that no override is set.
    static QString path;
    return path;
}

void LoadInto(CSimpleIniA &ini, const QString &path) {
    ini.SetUnicode(false);
    // One value per key, so a write replaces the old value.
    ini.SetMultiKey(false);
    ini.SetMultiLine(false);
    ini.SetSpaces(false);
    // Like the system's reader: one pair of enclosing quotes is dropped, so
    // values with outer blanks survive a write and a read.
    ini.SetQuotes(true);
    QFile file(path);
    // A file that cannot be opened leaves the ini empty, so reads give their defaults.
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The parser stops at a NUL byte, and the next write would drop the rest
    // of the file: a NUL reads as a space instead.
    const QByteArray bytes = file.readAll().replace('\0', ' ');
    ini.LoadData(bytes.constData(), size_t(bytes.size()));
}

std::optional<QString> ReadRaw(const QString &path, const QString &section, const QString &key) {
    CSimpleIniA ini;
    LoadInto(ini, path);
    const char *value =
        ini.GetValue(ToCodePage(section).constData(), ToCodePage(key).constData(), nullptr);
    if (!value)
        return std::nullopt;
    return FromCodePage(QByteArray(value)).left(MaxReadLength);
}

std::optional<int> ParseInteger(const QString &text) {
    bool ok = false;
    // "0x" with at least one digit after it is read as unsigned hex and then cast, so "0xFFFFFFFF"
    // reads as -1. "0x" alone, or "12abc", fails and gives the default.
    if (text.size() >= 3 && (text.startsWith("0x") || text.startsWith("0X"))) {
        const uint value = text.mid(2).toUInt(&ok, 16);
        return ok ? std::optional<int>(int(value)) : std::nullopt;
    }
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString SettingsPath() {
    if (!OverridePath().isEmpty())
        return OverridePath();
    return SettingsPathFor(QCoreApplication::applicationFilePath());
}

namespace {
QString BesideProgram(const QFileInfo &exe) {
    const QString name = exe.fileName();
    // Drops the last extension: "kelvane.exe" gives "kelvane.ini", and "kelvane" gives
    // "kelvane.ini" too.
    const qsizetype dot = name.lastIndexOf('.');
    return exe.absoluteDir().filePath((dot < 0 ? name : name.left(dot)) + ".ini");
}

bool FolderIsWritable(const QFileInfo &exe) {
    // Decided by whether the program's folder is writable, not by the file itself.
    return QFileInfo(exe.absolutePath()).isWritable();
}
} // namespace

QString SettingsPathFor(const QString &executable) {
    const QFileInfo exe(executable);
    const QString beside = BesideProgram(exe);
    if (FolderIsWritable(exe))
        return beside;
    // An installed program's folder belongs to root: the settings live per
    // user, starting from the file beside the program when there is one.
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kelvane";
    QDir().mkpath(config);
    const QString own = QDir(config).filePath(QFileInfo(beside).fileName());
    // The copy is made only once: a per-user file that exists is never overwritten. When there is
    // nothing to copy, the path is still returned, and the first write creates the file.
    if (!QFileInfo::exists(own) && QFile::copy(beside, own))
        QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    return own;
}

QString SettingsMovedNotice() {
    // There is nothing to say when an override is set or the settings stay beside the program.
    if (!OverridePath().isEmpty())
        return {};
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (FolderIsWritable(exe))
        return {};
    return QStringLiteral("Settings are kept in %1: the program's folder %2 cannot be written.")
        .arg(QDir::toNativeSeparators(SettingsPath()),
             QDir::toNativeSeparators(exe.absolutePath()));
}

void SetSettingsPath(const QString &path) {
    OverridePath() = path;
}

Setting<QString> AdditionalCaptionSetting(int number) {
    // For number 3, the three strings are "additional", "additional3" and "Additional3".
    return {QStringLiteral("additional"), QStringLiteral("additional%1").arg(number),
            QStringLiteral("Additional%1").arg(number)};
}

IniFile::IniFile(const QString &path) : path_(path) {}

int IniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const {
    const std::optional<QString> text = ReadRaw(path_, section, key);
    return text ? ParseInteger(*text).value_or(defaultValue) : defaultValue;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const {
    // Any nonzero integer is true. Text that is not a number gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QString IniFile::ReadString(const QString &section, const QString &key,
                            const QString &defaultValue) const {
    return ReadRaw(path_, section, key).value_or(defaultValue.left(MaxReadLength));
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
    // One message for all three failures below; the save's own failure text is not passed on.
    const KelvaneError refused("Unable to write to " + QFileInfo(path_).absoluteFilePath());
    CSimpleIniA ini;
    LoadInto(ini, path_);
    // CR and LF become spaces, because values are kept to a single line and a line break would end
    // the value in the file.
    const QByteArray line = ToCodePage(QString(value).replace('\r', ' ').replace('\n', ' '));
    if (ini.SetValue(ToCodePage(section).constData(), ToCodePage(key).constData(),
                     line.constData()) < 0)
        throw refused;
    std::string text;
    if (ini.Save(text) < 0)
        throw refused;
    // Saved with the default FileAccess, so an existing file keeps its mode.
    if (!SaveFileAtomically(path_, QByteArray::fromStdString(text)).ok)
        throw refused;
}

int IniFile::Read(const Setting<int> &setting) const {
    return ReadInteger(setting.section, setting.key, setting.fallback);
}

bool IniFile::Read(const Setting<bool> &setting) const {
    return ReadBool(setting.section, setting.key, setting.fallback);
}

QString IniFile::Read(const Setting<QString> &setting) const {
    return ReadString(setting.section, setting.key, setting.fallback);
}

void IniFile::Write(const Setting<int> &setting, int value) {
    WriteInteger(setting.section, setting.key, value);
}

void IniFile::Write(const Setting<bool> &setting, bool value) {
    WriteBool(setting.section, setting.key, value);
}

void IniFile::Write(const Setting<QString> &setting, const QString &value) {
    WriteString(setting.section, setting.key, value);
}
