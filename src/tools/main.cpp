// kelvane-data: command-line access to Kelvane's data files.

#include "global/codepage.h"
#include "global/inifile.h"
#include "global/version.h"
#include "tools/command.h"
#include "tools/parsecommands.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

// Commands are tried in this order, and the first whose name matches the first argument runs.
QList<Command> AllCommands() {
    return DataCommands() + WebCommands();
}

void PrintUsage(const QList<Command> &commands) {
    std::printf("Usage: kelvane-data COMMAND ARGS...\n"
                "       kelvane-data --help | --version\n\n"
                "Reads and writes Kelvane's data files (Sites.qsf, Profile.qpf in the working\n"
                "folder unless --file names another). CSV is RFC 4180 in UTF-8 with a header\n"
                "row of field names; JSON is an array of objects. Texts are stored in the\n"
                "code page named by [option] codepage in kelvane.ini beside this program\n"
                "(windows-1252 when none), or by --codepage NAME before the command.\n\n"
                "Commands:\n");
    for (const Command &command : commands)
        std::printf("  %s %s\n      %s\n", command.name, command.usage, command.summary);
    std::printf("\nExit status: 0 done, 1 input refused or file operation failed, "
                "2 wrong usage.\n");
}

// Looked for anywhere among the command's arguments, so a --help after other arguments prints the
// usage instead of running the command.
bool AsksForHelp(const QStringList &args) {
    return args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
}

void PrintCommandUsage(const Command &command) {
    std::printf("Usage: kelvane-data %s %s\n\n%s\n", command.name, command.usage, command.summary);
}

// The program shares the settings file of the main program beside it (in the
// user's configuration folder when that program is installed).
void ApplySettings() {
    // Points the settings file at "kelvane" beside this program before the code page is read from
    // it.
    SetSettingsPath(
        SettingsPathFor(QDir(QCoreApplication::applicationDirPath()).filePath("kelvane")));
    ApplyCodePageSetting();
}

} // namespace

int main(int argc, char **argv) {
    const std::unique_ptr<QCoreApplication> app = CreateApplication(argc, argv);
    QStringList args = app->arguments().mid(1);
    const QList<Command> commands = AllCommands();
    // --version and --help are answered before any settings are read, so they work even without a
    // settings file.
    if (!args.isEmpty() && args.first() == "--version") {
        std::printf("kelvane-data %s\n", KelvaneVersion());
        return ExitOk;
    }
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        PrintUsage(commands);
        // A bare invocation prints the usage but exits with the usage status; an explicit help
        // request exits 0.
        return args.isEmpty() ? ExitUsage : ExitOk;
    }
    // The settings are applied before --codepage is handled, so a code page on the command line
    // overrides the one from the settings file.
    ApplySettings();
    if (args.first() == "--codepage") {
        // --codepage is recognised only as the first argument. When its name is missing, value(1)
        // is empty and the message shows empty quotes.
        if (args.size() < 2 || !SetCodePage(args[1])) {
            std::fprintf(stderr, "kelvane-data: unknown code page \"%s\"\n",
                         args.value(1).toLocal8Bit().constData());
            return ExitUsage;
        }
        args = args.mid(2);
    }
    for (const Command &command : commands) {
        if (args.isEmpty() || args.first() != QLatin1String(command.name))
            continue;
        // Help is checked before running, so a command never sees --help or -h among its
        // arguments.
        if (AsksForHelp(args.mid(1))) {
            PrintCommandUsage(command);
            return ExitOk;
        }
        // The command's own exit status becomes the program's.
        return command.run(args.mid(1));
    }
    std::fprintf(stderr, "kelvane-data: unknown command \"%s\" (see kelvane-data --help)\n",
                 args.value(0).toLocal8Bit().constData());
    return ExitUsage;
}
