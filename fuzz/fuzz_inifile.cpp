// The settings file reader over arbitrary bytes; writing one value reads
// back as written and leaves the other values as they were.

#include "fuzzsupport.h"
#include "global/codepage.h"
#include "global/inifile.h"

#include <cstdint>

namespace {

struct Key {
    const char *section;
    const char *key;
};

const Key Watched[] = {
    {"option", "codepage"}, {"log", "category"}, {"skin", "skin"}, {"option", "autofill"}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    EnterFuzzFolder();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WriteFile("fuzz.ini", bytes);
    IniFile ini("fuzz.ini");

    QStringList before;
    for (const Key &watched : Watched) {
        before.append(ini.ReadString(watched.section, watched.key, "<none>"));
        ini.ReadInteger(watched.section, watched.key, -1);
    }
    SetSettingsPath(ini.path());
    ApplyCodePageSetting();
    // Whatever the setting names, the code page in use keeps ASCII as is.
    FUZZ_CHECK(ToCodePage(u"[option]\r\na=|b|,c") == "[option]\r\na=|b|,c");
    SetSettingsPath(QString());
    SetCodePage(DefaultCodePage);

    // A value the file can hold: one line of text in the code page, without
    // quotes (a quoted value reads back unquoted, as private profiles do).
    const QString value = FromCodePage(bytes.left(64))
                              .remove('\r')
                              .remove('\n')
                              .remove(QChar(0))
                              .remove('"')
                              .trimmed();
    ini.WriteString("fuzz", "probe", value);
    FUZZ_CHECK(ini.ReadString("fuzz", "probe", "<none>") == value);
    for (qsizetype i = 0; i < before.size(); ++i)
        FUZZ_CHECK(ini.ReadString(Watched[i].section, Watched[i].key, "<none>") == before[i]);
    return 0;
}
