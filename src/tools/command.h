#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// One subcommand of kelvane-data: "kelvane-data NAME ARGS...".
struct Command {
    const char *name;
    const char *usage;   // the argument synopsis after the name
    const char *summary; // one line for --help
    int (*run)(const QStringList &args);
};

// Exit codes shared by every command.
inline constexpr int ExitOk = 0;
inline constexpr int ExitRefused = 1; // bad input or a failed file operation
inline constexpr int ExitUsage = 2;

// Writes all of `bytes` to standard output; false when it could not.
bool WriteStdout(const QByteArray &bytes);

// Command groups, each in its own source file.
QList<Command> DataCommands();
