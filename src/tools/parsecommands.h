#pragma once

// The commands that load pages in the browser engine, headless: parse
// (site definitions from pages) and check (site definitions against pages).

#include "tools/command.h"
#include "web/pageloader.h"

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <optional>

QList<Command> WebCommands();

// A GUI application without a display (offscreen unless a platform is set)
// for a command that loads pages; a core application for every other, so
// that export and import never start the engine.
std::unique_ptr<QCoreApplication> CreateApplication(int &argc, char **argv);

// Shared by parse and check.
int RunCheck(const QStringList &args);
void PrintWebError(const QString &text);
int WebUsageError(const QString &text);
// "N script dialogs dismissed": pages' alert(), confirm() and prompt() are
// answered at once and counted in the page's report line.
QString DismissedDialogs(int count);
std::optional<int> ParseCategory(const QString &text);
std::optional<int> ParseTimeoutMs(const QString &text);
// --jobs: how many pages load at once.
inline constexpr int MaxJobs = 64;
std::optional<QString> ReadJobs(const QString &value, int &jobs);
// Whether choices and fields outside forms count: the settings file's
// "Fill choices", unless --choices or --no-choices (TakeChoicesFlag, false
// for any other text) says otherwise.
Listing SettingsListing();
bool TakeChoicesFlag(const QString &arg, Listing &listing);
// --timeout SECONDS and --settle MS: how long to wait for a page.
bool IsPageWaitOption(const QString &arg);
// Sets the option's value; the complaint when the value is wrong.
std::optional<QString> ReadPageWaitOption(const QString &arg, const QString &value, PageWait &wait);
