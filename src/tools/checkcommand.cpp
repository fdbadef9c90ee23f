// check: does every selected site definition still fit its page?

#include "global/datafiles.h"
#include "global/global.h"
#include "tools/checksite.h"
#include "tools/parsecommands.h"
#include "web/pageloader.h"

#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace {

struct CheckOptions {
    QString file = QString::fromLatin1(SitesFileName);
    std::optional<int> category;
    QList<int> rows; // 1-based rows of the sites file
    int timeoutMs = DefaultPageTimeoutSeconds * 1000;
};

std::optional<QString> ReadCheckOptions(const QStringList &args, CheckOptions &options) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (arg != "--file" && arg != "--category" && arg != "--site" && arg != "--timeout")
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
            const int row = value.toInt(&ok);
            if (!ok || row < 1)
                return QStringLiteral("--site takes a row number from 1 up");
            options.rows.append(row);
        } else {
            const std::optional<int> timeout = ParseTimeoutMs(value);
            if (!timeout)
                return QStringLiteral("the time-out must be a number of seconds above 0");
            options.timeoutMs = *timeout;
        }
    }
    return std::nullopt;
}

// Rows (1-based, in file order) of the sites the options select.
QList<int> SelectedRows(const QList<TStringsite> &sites, const CheckOptions &options) {
    const QSet<int> wanted(options.rows.begin(), options.rows.end());
    QList<int> rows;
    for (int row = 1; row <= sites.size(); ++row) {
        if (!wanted.isEmpty() && !wanted.contains(row))
            continue;
        if (options.category && sites[row - 1].category != *options.category)
            continue;
        rows.append(row);
    }
    return rows;
}

SiteCheck CheckOneSite(PageLoader &loader, const TStringsite &site, int timeoutMs) {
    PageLoad page = loader.load(site.url, timeoutMs);
    if (!site.login)
        return CheckSite(site, page.html(), page.failure, nullptr, QString());
    if (site.loginurl.isEmpty())
        return CheckSite(site, page.html(), page.failure, nullptr,
                         QStringLiteral("the site has no login address"));
    if (site.loginurl == site.url)
        return CheckSite(site, page.html(), page.failure, page.html(), page.failure);
    PageLoad loginPage = loader.load(site.loginurl, timeoutMs);
    return CheckSite(site, page.html(), page.failure, loginPage.html(), loginPage.failure);
}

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
    for (int row : options.rows)
        if (row > sites.size()) {
            PrintWebError(QStringLiteral("there is no site at row %1: the file holds %2")
                              .arg(row)
                              .arg(sites.size()));
            return ExitRefused;
        }

    const QList<int> rows = SelectedRows(sites, options);
    PageLoader loader;
    int whole = 0;
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const TStringsite &site = sites[rows[k] - 1];
        std::fprintf(stderr, "kelvane-data: checking site %lld of %lld: %s\n", qlonglong(k + 1),
                     qlonglong(rows.size()), site.url.toLocal8Bit().constData());
        const SiteCheck check = CheckOneSite(loader, site, options.timeoutMs);
        whole += check.whole() ? 1 : 0;
        PrintLine(QStringLiteral("row %1, %2 (%3): %4")
                      .arg(rows[k])
                      .arg(site.name, site.url, DescribeCheck(check)));
    }
    PrintLine(QStringLiteral("%1 of %2 sites whole, %3 need attention")
                  .arg(whole)
                  .arg(rows.size())
                  .arg(rows.size() - whole));
    return whole == rows.size() ? ExitOk : ExitRefused;
}
