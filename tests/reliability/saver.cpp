// Helper for the reliability tests: saves one generation of a table the way
// the program does, in the working folder, and says when it starts and ends.
//
//   kelvane_saver [--fsize-limit BYTES] [--as-nobody] sites|profiles|log|settings GENERATION
//
// Prints "ready" just before the save and "saved" after it on standard output;
// failures go to standard error as the program reports them.

#include "generations.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/report.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

void Say(const char *line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Writes past the limit fail with EFBIG instead of killing the process.
bool LimitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// Root writes into read-only folders anyway, so it stops being root.
bool DropRoot() {
    if (::geteuid() != 0)
        return true;
    return ::setgid(Nobody) == 0 && ::setuid(Nobody) == 0;
}

void SaveSettings(int generation) {
    IniFile ini(SettingsFile);
    try {
        for (int key = 0; key < SettingCount; ++key)
            ini.WriteString("data", SettingKey(key), SettingValue(generation, key));
    } catch (const KelvaneError &error) {
        Report(ReportKind::Error, error.message());
    }
}

bool Save(const QString &kind, int generation) {
    if (kind == "sites") {
        Sites = GenerationSites(generation);
        Say("ready");
        SaveSites();
    } else if (kind == "profiles") {
        Profiles = GenerationProfiles(generation);
        Say("ready");
        SaveProfiles();
    } else if (kind == "log") {
        Sites = GenerationSites(generation);
        Say("ready");
        WriteLog(LogBase);
    } else if (kind == "settings") {
        Say("ready");
        SaveSettings(generation);
    } else {
        return false;
    }
    Say("saved");
    return true;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (option == "--fsize-limit" && !args.isEmpty()) {
            if (!LimitFileSize(args.takeFirst().toULongLong()))
                return 3;
        } else if (option == "--as-nobody") {
            if (!DropRoot())
                return 3;
        } else {
            return 2;
        }
    }
    bool numeric = false;
    const int generation = args.value(1).toInt(&numeric);
    if (args.size() != 2 || !numeric)
        return 2;
    return Save(args[0], generation) ? 0 : 2;
}
