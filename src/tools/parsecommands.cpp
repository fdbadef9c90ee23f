// parse: site definitions from live pages, in the export format of the
// sites file.

#include "tools/parsecommands.h"

#include "global/inifile.h"

#include "page/sitedefinition.h"
#include "tools/exporttext.h"
#include "tools/pagepool.h"
#include "tools/recordschema.h"
#include "web/pageloader.h"

#include <QApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstring>

namespace {

// Used when no --category is given; ParseCategory accepts only 0 up to CategoryCount - 1.
constexpr int DefaultCategory = 6; // "Others"

// Filled by ReadParseOptions, and a member keeps its default when its flag is absent. The listing
// starts from the settings file, so --choices or --no-choices on the command line overrides the
// stored setting.
struct ParseOptions {
    QStringList addresses;
    int category = DefaultCategory;
    QString format = QStringLiteral("csv");
    bool suggest = true;
    bool allForms = false;
    PageWait wait;
    int jobs = DefaultJobs;
    Listing listing = SettingsListing();
};

// The handler that was in place before CreateApplication installed DropRuntimeFolderWarning. It is
// put back right after the QApplication is built, so the filter is active only while the
// application object is constructed.
QtMessageHandler shownMessages = nullptr;

// The platform's start-up warns when XDG_RUNTIME_DIR is not set; the tool
// keeps nothing there, so the warning would only bury its own output.
void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext &context,
                              const QString &message) {
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    // Messages are passed on only when a previous handler was saved.
    if (shownMessages)
        shownMessages(type, context, message);
}

// Decides from the raw argv before any application object exists. A leading "--codepage VALUE"
// takes two entries and is skipped. For example, "kelvane-data --codepage X parse url" gives i =
// 3, argv[3] is "parse", and the result is true. When --codepage is the last word, i passes argc
// and the result is false.
bool LoadsPages(int argc, char **argv) {
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--codepage") == 0)
        i += 2;
    return i < argc && (std::strcmp(argv[i], "parse") == 0 || std::strcmp(argv[i], "check") == 0);
}

// A single pass over the arguments. Any word not starting with "--" is an address, so addresses
// and options may be mixed. The first complaint is returned, and options may be left partly
// filled.
std::optional<QString> ReadParseOptions(const QStringList &args, ParseOptions &options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (!arg.startsWith("--")) {
            options.addresses.append(arg);
            continue;
        }
        if (TakeChoicesFlag(arg, options.listing))
            continue;
        if (arg == "--no-suggest") {
            options.suggest = false;
            continue;
        }
        if (arg == "--all-forms") {
            options.allForms = true;
            continue;
        }
        // An unknown "--" word is refused here, before anything after it is taken as its value.
        if (arg != "--category" && arg != "--format" && arg != "--jobs" && !IsPageWaitOption(arg))
            return QStringLiteral("unexpected option \"%1\"").arg(arg);
        if (i + 1 >= args.size())
            return arg + " needs a value";
        // The next word is taken as the value even when it starts with "--". For example, "--jobs
        // --format" hands "--format" to ReadJobs, which refuses it.
        const QString value = args[++i];
        if (IsPageWaitOption(arg)) {
            if (auto error = ReadPageWaitOption(arg, value, options.wait))
                return error;
        } else if (arg == "--format") {
            if (value != "csv" && value != "json")
                return QStringLiteral("unknown format \"%1\": use csv or json").arg(value);
            options.format = value;
        } else if (arg == "--category") {
            const std::optional<int> category = ParseCategory(value);
            if (!category)
                return QStringLiteral("the category must be a number from 0 to 6");
            options.category = *category;
        } else if (arg == "--jobs") {
            if (auto error = ReadJobs(value, options.jobs))
                return error;
        }
    }
    // Checked after the loop, so options alone, with no address, still count as a usage error.
    if (options.addresses.isEmpty())
        return QStringLiteral("name at least one address to parse");
    return std::nullopt;
}

void ReportFailedAddress(const QString &address, const QString &reason) {
    PrintWebError(QStringLiteral("%1: %2").arg(address, reason));
}

// The site definition of one loaded address, or nullopt after reporting why
// not.
std::optional<TStringsite> SiteFromLoad(const QString &address, PageLoad &page,
                                        const ParseOptions &options) {
    // The note about dismissed dialogs is printed even for a page that loaded, before its
    // definition is built.
    if (page.dismissedDialogs)
        PrintWebError(address + ": " + DismissedDialogs(page.dismissedDialogs));
    // A null document means the load failed, and page.failure holds the reason.
    HtmlDocument *document = page.html();
    if (!document) {
        ReportFailedAddress(address, page.failure);
        return std::nullopt;
    }
    const TStringsite site =
        SiteFromPage(address, *document, options.category, options.suggest, options.allForms);
    // Written whole all the same: import refuses it with the same reason, and
    // the user can shorten the list by hand.
    if (const auto unstorable = FirstUnstorableField(site))
        PrintWebError(QStringLiteral("%1: warning: the sites file cannot keep its %2 (%3)")
                          .arg(address, unstorable->first, unstorable->second));
    return site;
}

int RunParse(const QStringList &args) {
    ParseOptions options;
    if (auto error = ReadParseOptions(args, options))
        return WebUsageError(*error);
    QList<TStringsite> sites;
    PagePool(options.jobs, options.wait, options.listing)
        .run(options.addresses, [&](qsizetype index, PageLoad &page) {
            if (std::optional<TStringsite> site =
                    SiteFromLoad(options.addresses[index], page, options))
                sites.append(*site);
        });
    // Nothing at all on standard output when no page gave a definition: an
    // import reading it then refuses instead of emptying the sites file.
    if (!sites.isEmpty() && !WriteStdout(ExportText(SiteSchema(), sites, options.format))) {
        PrintWebError(QStringLiteral("cannot write to standard output"));
        return ExitRefused;
    }
    // A partial success still writes what it has. For example, with 3 addresses and 2 sites, both
    // sites go to standard output, but the status is ExitRefused. A repeated address counts once
    // per occurrence.
    return sites.size() == options.addresses.size() ? ExitOk : ExitRefused;
}

} // namespace

void PrintWebError(const QString &text) {
    // Every error line goes to standard error with the program prefix, in the local 8-bit
    // encoding.
    std::fprintf(stderr, "kelvane-data: %s\n", text.toLocal8Bit().constData());
}

QString DismissedDialogs(int count) {
    return count == 1 ? QStringLiteral("1 script dialog dismissed")
                      : QStringLiteral("%1 script dialogs dismissed").arg(count);
}

int WebUsageError(const QString &text) {
    PrintWebError(text + " (see kelvane-data --help)");
    return ExitUsage;
}

// The value is rejected when it is not an integer or falls outside 0 to CategoryCount - 1.
std::optional<int> ParseCategory(const QString &text) {
    bool ok = false;
    const int category = text.toInt(&ok);
    if (!ok || category < 0 || category >= CategoryCount)
        return std::nullopt;
    return category;
}

// The settings file is read again on each call.
Listing SettingsListing() {
    return ListingFor(IniFile().Read(FillChoicesSetting));
}

// Returns false, leaving listing untouched, for any other word, so the caller can go on testing
// the word against other options.
bool TakeChoicesFlag(const QString &arg, Listing &listing) {
    if (arg != "--choices" && arg != "--no-choices")
        return false;
    listing = ListingFor(arg == "--choices");
    return true;
}

// On a refused value, jobs keeps its previous number.
std::optional<QString> ReadJobs(const QString &value, int &jobs) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok || number < 1 || number > MaxJobs)
        return QStringLiteral("--jobs takes a number of pages from 1 to %1").arg(MaxJobs);
    jobs = number;
    return std::nullopt;
}

// !(seconds > 0) rejects NaN as well as zero and negative values, and the upper bound is one day.
// The seconds are multiplied by 1000 and truncated to an int: "1.5" gives 1500.
std::optional<int> ParseTimeoutMs(const QString &text) {
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds > 0) || seconds > 24 * 3600)
        return std::nullopt;
    return int(seconds * 1000);
}

bool IsPageWaitOption(const QString &arg) {
    return arg == "--timeout" || arg == "--settle";
}

std::optional<QString> ReadPageWaitOption(const QString &arg, const QString &value,
                                          PageWait &wait) {
    if (arg == "--timeout") {
        const std::optional<int> timeout = ParseTimeoutMs(value);
        if (!timeout)
            return QStringLiteral("the time-out must be a number of seconds above 0");
        wait.timeoutMs = *timeout;
        return std::nullopt;
    }
    // Any word other than --timeout is treated as --settle here, so callers check IsPageWaitOption
    // first. The settle time has a lower bound of 0 and no upper bound.
    bool ok = false;
    const int settle = value.toInt(&ok);
    if (!ok || settle < 0)
        return QStringLiteral("--settle takes a number of milliseconds from 0 up");
    wait.settleMs = settle;
    return std::nullopt;
}

// Order matters here. The environment variables and AA_ShareOpenGLContexts must be set before the
// QApplication is constructed, because the platform plugin and the browser engine read them at
// start-up. The software backend is set only when the platform was not chosen by the user and no
// backend is set.
std::unique_ptr<QCoreApplication> CreateApplication(int &argc, char **argv) {
    if (!LoadsPages(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    // No display needed; without one there is no OpenGL either, so the
    // engine is told to draw in software instead of probing for it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            qputenv("QT_QUICK_BACKEND", "software");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's graphics report and the pages' console messages would
    // bury the command's own output; QT_LOGGING_RULES can bring them back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\njs=false"));
    shownMessages = qInstallMessageHandler(DropRuntimeFolderWarning);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(shownMessages);
    return application;
}

// Each entry gives the command word, its usage line, its help text and the function that runs it.
QList<Command> WebCommands() {
    return {
        {"parse",
         "URL... [--category N] [--format csv|json] [--all-forms] [--timeout SECONDS] "
         "[--settle MS] [--jobs N] [--choices|--no-choices] [--no-suggest]",
         "load each page headless (N pages at once, 4 unless --jobs says otherwise; the "
         "output keeps the order of the addresses), wait until the page is quiet (no request "
         "or short timer of its script pending, no new field for a moment) or at most until no "
         "new field has come for --settle milliseconds (default 1000), and write one site "
         "definition per page in the export "
         "format of the sites file: the field list of its main form (of every form with "
         "--all-forms) with each field's suggested variable as its value (empty values with "
         "--no-suggest) and the fields of its login form (one password field, the text field "
         "before it); failed pages are named on standard error. Drop-down lists, radio "
         "groups, check boxes and fields outside forms are listed as [option] fillchoices "
         "says (on when absent) unless --choices or --no-choices says otherwise",
         RunParse},
        {"check",
         "[--file PATH] [--category N] [--site NUMBER]... [--timeout SECONDS] [--settle MS] "
         "[--jobs N] "
         "[--choices|--no-choices]",
         "load each selected site's page (and login page) headless, N pages at once as for "
         "parse, and report the listed "
         "fields no form carries any more or that cannot be filled; exit status 0 only "
         "when every site is whole. Sites are numbered as you see them: with --category, "
         "by the Site No the main window shows in that category; without it, by their "
         "position in the file, from 1. Each line names the site beside its number. "
         "Choices count as fillable as for parse",
         RunCheck},
    };
}
