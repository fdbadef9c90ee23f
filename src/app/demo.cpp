/*
 * Seeds the working folder with a demo: five sites whose addresses come from DemoAddress, one
 * profile named Demo, an empty log for that profile and the settings a first start should show.
 * SeedDemo fills the global Sites and Profiles lists, saves them and then clears them, so any
 * earlier contents of those lists are lost. While it runs, a FailureCounter stands in as the
 * current reporter, so any report made during saving makes SeedDemo return false before any
 * setting is written. HoldsKelvaneData lets a caller tell whether a folder already has a sites or
 * profiles file.
 */
#include "app/demo.h"

#include "global/demoaddress.h"
#include "global/global.h"
#include "global/inifile.h"
#include "global/report.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int DirectoryCategory = 2;
constexpr int SoftwareCategory = 5;
const char *const DemoProfileName = "Demo";

// Each demo site has a path of its own under the demo scheme, so it has its own
// domain key: its log line and the duplicate test are its own.
TStringsite DemoSite(const QString &name, const QString &page, int category, int period,
                     const QStringList &fields, const QStringList &values) {
    TStringsite site;
    site.name = name;
    // The page's base name becomes the address key, so "directory.html" gives
    // DemoAddress("directory", "directory.html"); the directory's login page below is built with
    // the same "directory" key.
    site.url = DemoAddress(QFileInfo(page).baseName(), page);
    site.category = category;
    site.period = period;
    // Every demo site passes its field and value lists in the same order and with the same length,
    // for example 11 fields and 11 values for the directory.
    site.field = JoinList(fields);
    site.value = JoinList(values);
    return site;
}

TStringsite DemoDirectory() {
    TStringsite site =
        DemoSite("Demo Web Directory", "directory.html", DirectoryCategory, 90,
                 {"site_url", "site_title", "description", "keywords", "owner_name", "owner_email",
                  "reciprocal", "referrer", "category", "licence", "terms"},
                 {"URL", "Title", "Short Description", "Keyword", "Full Name", "Email",
                  "Reciprocal", "Found you through Kelvane", "Category", "Lisence", "yes"});
    // Only the directory site gets login settings; the other four keep TStringsite's defaults.
    site.login = true;
    site.loginurl = DemoAddress("directory", "login.html");
    site.userfield = "username";
    site.passfield = "password";
    site.username = "demo-user";
    site.password = "demo-only";
    return site;
}

QList<TStringsite> DemoSites() {
    return {
        DemoSite("Demo Classifieds", "classified.html", DirectoryCategory, 30,
                 {"ad_title", "ad_text", "keywords", "contact_name", "email", "phone", "city"},
                 {"Title", "Long Description", "Keyword", "Full Name", "Email", "Phone", "City"}),
        DemoDirectory(),
        DemoSite("Demo Ping Server", "ping.html", DirectoryCategory, 7,
                 {"blog_name", "blog_url", "feed_url"}, {"Title", "URL", "Additional1"}),
        DemoSite("Demo Software Hub", "software.html", SoftwareCategory, 180,
                 {"pad_url", "program_name", "version", "category", "subcategory", "short_desc",
                  "long_desc", "license", "homepage", "order_regnow", "order_shareit",
                  "order_plimus", "publisher", "email"},
                 {"PAD URL", "Title", "Subtitle", "Category", "Sub Category", "Short Description",
                  "Long Description", "Lisence", "URL", "RegNow", "Share It", "Plimus",
                  "Organization", "Email"}),
        DemoSite("Demo PAD Drop", "pad.html", SoftwareCategory, 180,
                 {"pad", "author", "author_email"}, {"PAD URL", "Full Name", "Email"}),
    };
}

TStringprofile DemoProfile() {
    TStringprofile p;
    p.profilename = DemoProfileName;
    p.firstname = "Jane";
    p.lastname = "Example";
    p.fullname = "Jane Example";
    p.email = "jane@example.org";
    p.address1 = "12 Sample Street";
    p.address2 = "Suite 3";
    p.city = "Springfield";
    p.state = "Oregon";
    p.country = "United States";
    p.zip = "97477";
    p.phone = "+1 541 555 0100";
    p.organization = "Example Software Ltd.";
    p.job = "Developer";
    p.url = "https://example.org/";
    p.title = "Tidy Notes";
    p.subtitle = "2.1";
    p.keyword = "notes, outliner, to-do, offline";
    p.shortdesc = "A small, fast outliner for notes and to-do lists.";
    p.longdesc = "Tidy Notes keeps notes and to-do lists in one outline. It works offline, "
                 "saves as you type and exports to HTML and plain text.";
    p.category = "Business";
    p.subcategory = "Personal Information Managers";
    p.optional1 = "https://example.org/feed.xml";
    p.optional2 = "Windows, Linux";
    p.optional3 = "4 MB";
    p.optional4 = "19.95";
    p.optional5 = "USD";
    p.padurl = "https://example.org/tidynotes.xml";
    p.regnow = "https://example.org/buy/regnow";
    p.shareit = "https://example.org/buy/shareit";
    p.plimus = "https://example.org/buy/plimus";
    p.backlink = "https://example.org/links.html";
    p.lisence = "Shareware";
    return p;
}

// The settings a first start should show: the demo's first category, the Demo
// profile, the feed variable's own name, and choices filled.
void WriteDemoSettings() {
    IniFile settings;
    settings.Write(FillChoicesSetting, true);
    // DirectoryCategory is the category of four of the five demo sites.
    settings.Write(CategorySetting, DirectoryCategory);
    settings.Write(SiteRowSetting, -1);
    settings.Write(ProfileSetting, 0);
    settings.Write(AdditionalCaptionSetting(1), "Feed URL");
}

// Counts what the data layer reports while seeding, so a failed save fails
// the seeding instead of leaving half a demo behind unnoticed.
class FailureCounter : public Reporter {
public:
    // Takes over as the current reporter and restores the previous one when it is destroyed, so it
    // counts only within SeedDemo's scope; it holds a reference, so the previous reporter must
    // outlive it.
    FailureCounter() : previous_(CurrentReporter()) { SetReporter(this); }
    ~FailureCounter() override { SetReporter(&previous_); }
    bool report(ReportKind kind, const QString &text) override {
        // Every report counts as a failure, whatever its kind, and is still passed on to the
        // previous reporter.
        ++failures;
        return previous_.report(kind, text);
    }
    // Prompts and file picks get no answer while seeding.
    std::optional<QString> prompt(const QString &, const QString &, const QString &) override {
        return std::nullopt;
    }
    QString pickFile(FilePick, const QString &, const QString &) override { return {}; }
    int failures = 0;

private:
    Reporter &previous_;
};

} // namespace

// Either file alone is enough, so a folder holding only a profiles file still counts.
bool HoldsKelvaneData(const QString &folder) {
    const QDir dir(folder);
    return QFileInfo::exists(dir.filePath(SitesFileName)) ||
           QFileInfo::exists(dir.filePath(ProfilesFileName));
}

bool SeedDemo() {
    FailureCounter counter;
    Sites = DemoSites();
    Profiles = {DemoProfile()};
    SaveSites();
    SaveProfiles();
    // The log folder must exist before CreateLog runs; mkpath also succeeds when the folder
    // already exists.
    QDir().mkpath("log");
    if (const FileOutcome log = CreateLog(LogPath(DemoProfileName)); !log.ok)
        Report(ReportKind::Error, QStringLiteral("Cannot save log data. ") + log.error);
    // The globals are cleared whether or not the saves succeeded.
    Sites.clear();
    Profiles.clear();
    // The settings are written only after all data has saved without a report, so a failed save
    // leaves no demo settings behind.
    if (counter.failures > 0)
        return false;
    // A failure while writing settings arrives as a KelvaneError, which is turned into a report
    // and a false result.
    try {
        WriteDemoSettings();
    } catch (const KelvaneError &error) {
        Report(ReportKind::Error, "Cannot save configuration file. " + error.message());
        return false;
    }
    return true;
}
