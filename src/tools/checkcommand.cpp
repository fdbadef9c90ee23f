// check: does every selected site definition still fit its page?

#include "global/datafiles.h"
#include "global/global.h"
#include "tools/checksite.h"
#include "tools/pagepool.h"
#include "tools/parsecommands.h"
#include "web/pageloader.h"

#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace {

// Options of the check command; listing starts from the saved setting, and a choices flag on the
// command line overrides it.
struct CheckOptions {
    QString file = QString::fromLatin1(SitesFileName);
    std::optional<int> category;
    // As the user sees them: with a category, the main window's Site No in
    // that category; without one, the position in the file. Both from 1.
    QList<int> numbers;
    PageWait wait;
    int jobs = DefaultJobs;
    Listing listing = SettingsListing();
};

// Each option but the choices flag takes the next argument as its value; an unknown argument or a
// missing value returns the message to show, and nullopt means every argument was read.
std::optional<QString> ReadCheckOptions(const QStringList &args, CheckOptions &options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (TakeChoicesFlag(arg, options.listing))
            continue;
        if (arg != "--file" && arg != "--category" && arg != "--site" && arg != "--jobs" &&
            !IsPageWaitOption(arg))
            return QStringLiteral("unexpected argument \"%1\"").arg(arg);
        if (i + 1 >= args.size())
            return arg + " needs a value";
        const QString value = args[++i];
        if (arg == "--file") {
            options.file = value;
        } else if (arg == "--category") {
            options.category = ParseCategory(value);
            if (!options.category)
                return QStringLiteral("the category must be a number from 0 to 6");
        } else if (arg == "--site") {
            bool ok = false;
            const int number = value.toInt(&ok);
            // Site numbers count from 1 and may repeat; SelectedSites collapses repeats.
            if (!ok || number < 1)
                return QStringLiteral("--site takes a site number from 1 up");
            options.numbers.append(number);
        } else if (arg == "--jobs") {
            if (auto error = ReadJobs(value, options.jobs))
                return error;
        } else if (auto error = ReadPageWaitOption(arg, value, options.wait)) {
            return error;
        }
    }
    return std::nullopt;
}

struct NumberedSite {
    int index;  // in the file
    int number; // as the user sees it
};

// Every site the category (or the whole file) shows, numbered from 1.
QList<NumberedSite> ShownSites(const QList<TStringsite> &sites, const CheckOptions &options) {
    // Numbers run without gaps inside the category: sites of category 2 at file indexes 3 and 7
    // are shown as numbers 1 and 2.
    QList<NumberedSite> shown;
    for (int i = 0; i < sites.size(); ++i)
        if (!options.category || sites[i].category == *options.category)
            shown.append({i, int(shown.size()) + 1});
    return shown;
}

// No --site means every shown site. The result follows file order, not the order the numbers were
// given in, so --site 3 --site 1 checks 1 and then 3.
QList<NumberedSite> SelectedSites(const QList<NumberedSite> &shown, const CheckOptions &options) {
    if (options.numbers.isEmpty())
        return shown;
    const QSet<int> wanted(options.numbers.begin(), options.numbers.end());
    QList<NumberedSite> selected;
    for (const NumberedSite &site : shown)
        if (wanted.contains(site.number))
            selected.append(site);
    return selected;
}

QString NumberLabel(const CheckOptions &options) {
    return options.category ? QStringLiteral("Site No") : QStringLiteral("row");
}

// Shown numbers run from 1 to shown.size() without gaps, so any larger number names no site; the
// first such number is reported.
std::optional<QString> MissingNumber(const QList<NumberedSite> &shown,
                                     const CheckOptions &options) {
    for (int number : options.numbers) {
        if (number <= shown.size())
            continue;
        if (!options.category)
            return QStringLiteral("there is no site at row %1: the file holds %2")
                .arg(number)
                .arg(shown.size());
        return QStringLiteral("there is no Site No %1 in category %2 (%3): it holds %4")
            .arg(number)
            .arg(*options.category)
            .arg(CategoryNames().value(*options.category))
            .arg(shown.size());
    }
    return std::nullopt;
}

// A login page of its own to load: the site logs in elsewhere than its page.
bool NeedsLoginPage(const TStringsite &site) {
    // A login address equal to the site's own address needs no second load; the site's page serves
    // as its login page.
    return site.login && !site.loginurl.isEmpty() && site.loginurl != site.url;
}

// loginPage is null unless the site needs a login page of its own.
SiteCheck CheckLoadedSite(const TStringsite &site, PageLoad &page, PageLoad *loginPage) {
    // Without a login only the page is checked; a login site without an address gets that message
    // as its login result; a login address equal to the page's is checked against the page itself.
    if (!site.login)
        return CheckSite(site, page.html(), page.failure, nullptr, QString());
    if (site.loginurl.isEmpty())
        return CheckSite(site, page.html(), page.failure, nullptr,
                         QStringLiteral("the site has no login address"));
    if (!loginPage)
        return CheckSite(site, page.html(), page.failure, page.html(), page.failure);
    return CheckSite(site, page.html(), page.failure, loginPage->html(), loginPage->failure);
}

// Every page the sites need, in their order: each site's page, then its
// login page when it has one of its own.
QStringList PagesToLoad(const QList<TStringsite> &sites, const QList<NumberedSite> &selected) {
    // RunCheck's callback depends on this order: it walks the selected sites, expecting each
    // site's login page right after its page.
    QStringList addresses;
    for (const NumberedSite &numbered : selected) {
        const TStringsite &site = sites[numbered.index];
        addresses.append(site.url);
        if (NeedsLoginPage(site))
            addresses.append(site.loginurl);
    }
    return addresses;
}

// Flushing shows each site's line as soon as its check ends, also when output goes to a pipe.
void PrintLine(const QString &text) {
    std::printf("%s\n", text.toLocal8Bit().constData());
    std::fflush(stdout);
}

} // namespace

int RunCheck(const QStringList &args) {
    CheckOptions options;
    if (auto error = ReadCheckOptions(args, options))
        return WebUsageError(*error);
    if (!QFileInfo::exists(options.file)) {
        PrintWebError(QStringLiteral("there is no sites file \"%1\"").arg(options.file));
        return ExitRefused;
    }
    QList<TStringsite> sites;
    const FileOutcome loaded = LoadSitesFile(options.file, sites);
    if (!loaded.ok) {
        PrintWebError(loaded.error);
        return ExitRefused;
    }
    const QList<NumberedSite> shown = ShownSites(sites, options);
    // Bad site numbers stop the command before any page is loaded.
    if (auto missing = MissingNumber(shown, options)) {
        PrintWebError(*missing);
        return ExitRefused;
    }

    const QList<NumberedSite> selected = SelectedSites(shown, options);
    int whole = 0;
    // k and held carry state across calls: the callback ignores the index it is given and relies
    // on PagePool calling back once per address, in the order PagesToLoad lists them.
    qsizetype k = 0;              // the site whose pages come in
    std::optional<PageLoad> held; // its page, while its login page loads
    PagePool(options.jobs, options.wait, options.listing)
        .run(PagesToLoad(sites, selected), [&](qsizetype, PageLoad &page) {
            const TStringsite &site = sites[selected[k].index];
            // The first of a site's two pages is kept and nothing is printed; the next call brings
            // the login page, checked together with the held page.
            if (NeedsLoginPage(site) && !held) {
                held = std::move(page);
                return;
            }
            const SiteCheck check =
                held ? CheckLoadedSite(site, *held, &page) : CheckLoadedSite(site, page, nullptr);
            whole += check.whole() ? 1 : 0;
            QString line = QStringLiteral("%1 %2, %3 (%4): %5")
                               .arg(NumberLabel(options))
                               .arg(selected[k].number)
                               .arg(site.name, site.url, DescribeCheck(check));
            // Dialogs dismissed on both of a site's pages are added together.
            if (const int dismissed = page.dismissedDialogs + (held ? held->dismissedDialogs : 0))
                line += "; " + DismissedDialogs(dismissed);
            PrintLine(line);
            // Only after a site's last page is the held page dropped and k moved on to the next
            // site.
            held.reset();
            ++k;
        });
    PrintLine(QStringLiteral("%1 of %2 sites whole, %3 need attention")
                  .arg(whole)
                  .arg(selected.size())
                  .arg(selected.size() - whole));
    // Exit 0 only when every selected site is whole; an empty selection, such as a category
    // without sites, counts as whole.
    return whole == selected.size() ? ExitOk : ExitRefused;
}
