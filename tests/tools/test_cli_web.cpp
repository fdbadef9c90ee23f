// kelvane-data parse and check as processes, against pages served on the
// loopback interface.

#include "global/datafiles.h"
#include "global/demoaddress.h"
#include "global/global.h"
#include "global/inifile.h"
#include "support/httpserver.h"
#include "support/weblibraries.h"
#include "support/workdir.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Result of one kelvane-data run. exitCode stays -1 when the program crashed or was killed (see
// the return below), so tests that expect 0, 1 or 2 fail. Standard output is kept as raw bytes for
// JSON and CSV parsing, and standard error is decoded as text.
struct CliRun {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Runs kelvane-data in the working folder while this process's event loop
// keeps serving pages. The engine's profile stays in the working folder.
CliRun KelvaneData(const QStringList &args, const QByteArray &input = {},
                   const QStringList &extraEnvironment = {},
                   const QString &program = KELVANE_DATA_EXE) {
    // The process lives only in this call. A run that has not ended by the time the loop returns
    // is killed below, so it is never destroyed while still running.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QDir::current() is the TempWorkDir folder of the running test, so the engine's data and
    // cache go there and are thrown away with that test rather than mixing with the user's or
    // another test's.
    environment.insert("XDG_DATA_HOME", QDir::current().filePath(".data"));
    environment.insert("XDG_CACHE_HOME", QDir::current().filePath(".cache"));
    // Each extra entry is "NAME=value", split at the first '='. For "A=b=c", section(0,0) gives
    // "A" and section(1) gives "b=c", so values may hold '='. An entry with no '=' sets the
    // variable to an empty value.
    for (const QString &pair : extraEnvironment)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    process.setProcessEnvironment(environment);
    // A local event loop, not waitForFinished, is used so that the HttpServer living in this
    // process keeps answering the child's requests while the child runs. A blocking wait would
    // stall the server, and the child would wait for pages that never come.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // 240000 ms is four minutes. The loop ends on whichever comes first: the process finishing, a
    // start error, or this cap.
    QTimer::singleShot(240000, &loop, &QEventLoop::quit);
    process.start(program, args);
    // Input is written and the write channel is closed even when the input is empty. The child
    // then sees end of input, and commands that read standard input, such as import, can finish.
    process.write(input);
    process.closeWriteChannel();
    loop.exec();
    // Still running here means the four-minute cap fired. The child is killed and reaped, and the
    // test is marked failed but goes on, reading whatever output was produced.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "kelvane-data " << args.join(' ').toStdString() << " did not finish";
    }
    // A crash is not a normal exit, so it maps to -1 rather than to whatever exitCode() reports.
    // Both streams are read only after the process has ended.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// KELVANE_FIXTURES_DIR is a string-literal macro, so the concatenation happens at compile time.
QString FixturesDir() {
    return QStringLiteral(KELVANE_FIXTURES_DIR "/cli");
}

// Returns empty bytes when the file cannot be opened, so a slow page built from a missing fixture
// would be served with an empty body.
QByteArray FixtureBytes(const QString &name) {
    QFile file(QDir(FixturesDir()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A parsed site; without `value`, one empty value per field.
TStringsite Site(const QString &url, const QString &field, int category = 6,
                 const QString &value = QString()) {
    // Builds the definition that parse or import is expected to produce, so tests can compare
    // whole TStringsite lists with ReadSites().
    TStringsite site;
    site.name = GetDomain(url);
    site.url = url;
    site.category = category;
    site.field = field;
    // isNull, not isEmpty, picks the default, so an explicitly passed empty string is kept as it
    // is. For "|a|,|b|", SplitList gives two entries, so two empty strings are joined.
    site.value = value.isNull() ? JoinList(QStringList(SplitList(field).size(), QString())) : value;
    return site;
}

// Takes the site by value and returns the changed copy, so calls can be nested around Site().
TStringsite WithLogin(TStringsite site, const QString &loginurl, const QString &userfield,
                      const QString &passfield) {
    site.login = true;
    site.loginurl = loginurl;
    site.userfield = userfield;
    site.passfield = passfield;
    return site;
}

// Reads the sites file that import or SaveSitesFile wrote in the working folder. EXPECT rather
// than ASSERT lets a failed load surface as an empty-list mismatch in the caller.
QList<TStringsite> ReadSites() {
    QList<TStringsite> sites;
    EXPECT_TRUE(LoadSitesFile(SitesFileName, sites).ok);
    return sites;
}

// Each test gets a fresh working folder, a page server rooted at the cli fixtures, and a silent
// TCP server. dir is declared first, so it is built before the servers and destroyed after them.
class CliWeb : public ::testing::Test {
protected:
    void SetUp() override {
        // Both servers must be listening before page() or hangingPage() builds any address, since
        // those use their ports.
        ASSERT_TRUE(server.listen());
        // Port 0 lets the system pick a free port. Nothing ever reads the accepted connections, so
        // a client connects but gets no answer. That yields a time-out rather than a refused
        // connection.
        ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
        server.addPage("/plain.txt", "just text", "text/plain");
        // An explicit length of 4 keeps the literal's bytes exact. The page is served as
        // application/zip so that parse rejects it by its type.
        server.addPage("/archive.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'),
                       "application/zip");
        // Pages the Form Parser's tests load too.
        for (const QString name : {"late.html", "register.html"}) {
            QFile page(QStringLiteral(KELVANE_FIXTURES_DIR "/parser/") + name);
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            // The fixture is served under its own file name at the server root.
            server.addPage('/' + name, page.readAll());
        }
    }

    // Absolute address on the local server, so it carries the port chosen in SetUp.
    QString page(const QString &name) const { return server.url("/" + name); }
    // A server that accepts connections and never answers.
    QString hangingPage() const {
        // Uses the silent server's port; a request there waits until the tool's own time-out.
        return QStringLiteral("http://127.0.0.1:%1/slow").arg(silent.serverPort());
    }

    TempWorkDir dir;
    HttpServer server{FixturesDir()};
    QTcpServer silent;
};

// The main form's fields (not the search box's), the login form's login;
// a page that is only a login form is defined by its login data; a sign-up
// form with a confirmation field is no login.
TEST_F(CliWeb, ParseTakesTheMainFormsFieldsAndTheLoginFormsLogin) {
    // The redirect makes /moved end on signup.html, and the expected second row holds signup's
    // fields.
    server.addRedirect("/moved", "/signup.html");
    const CliRun parse =
        KelvaneData({"parse", "--format", "json", page("forms.html"), page("moved"),
                     page("login.html"), page("register.html"), "--category", "3"});
    EXPECT_EQ(parse.exitCode, 0) << parse.err.toStdString();
    const QJsonArray sites = QJsonDocument::fromJson(parse.out).array();
    // One row per address, in argument order, as "fields;userfield;passfield". forms.html takes
    // its fields from its main form and its login from its login form. login.html has only login
    // data. register.html's confirmation field keeps it from being a login.
    const QStringList expected = {
        "|name|,|email|,|subscribe|,|message|,|topic|;email;password",
        "|first|,|last|,|email|,|about|;;",
        ";user;pass",
        "|fullname|,|email|,|password|,|confirm|;;",
    };
    QStringList parsed;
    // QJsonValue's operator[] looks up a key, and a missing key gives an undefined value whose
    // toString() is empty.
    for (const QJsonValue &site : sites) {
        EXPECT_EQ(site["category"].toInt(), 3);
        parsed.append(QStringList{site["field"].toString(), site["userfield"].toString(),
                                  site["passfield"].toString()}
                          .join(';'));
    }
    EXPECT_EQ(parsed, expected);
}

TEST_F(CliWeb, ParseAllFormsMergesTheFieldsOfEveryForm) {
    // --all-forms merges every form's fields, search box and password included, and --no-suggest
    // leaves every value empty. Import then reads the output on standard input.
    const CliRun parse = KelvaneData({"parse", "--all-forms", "--no-suggest", page("forms.html")});
    ASSERT_EQ(parse.exitCode, 0) << parse.err.toStdString();
    ASSERT_EQ(KelvaneData({"import", "sites"}, parse.out).exitCode, 0);
    // The merged list follows document order. The login found in that page's login form is
    // recorded with the page itself as loginurl.
    EXPECT_EQ(ReadSites(),
              QList{WithLogin(Site(page("forms.html"),
                                   "|q|,|name|,|email|,|subscribe|,|message|,|topic|,|password|"),
                              page("forms.html"), "email", "password")});
}

// The form comes 800 ms after the load: parse and check wait for the page
// to settle; without the wait it is not there yet.
TEST_F(CliWeb, ParseAndCheckWaitForAFormThatComesLate) {
    // The expected definition once the late form has appeared.
    const TStringsite late = Site(page("late.html"), "|title|,|url|,|about|");
    const CliRun parse = KelvaneData({"parse", "--no-suggest", page("late.html")});
    ASSERT_EQ(parse.exitCode, 0) << parse.err.toStdString();
    ASSERT_EQ(KelvaneData({"import", "sites"}, parse.out).exitCode, 0);
    EXPECT_EQ(ReadSites(), QList{late});

    const CliRun check = KelvaneData({"check"});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
    // A check line reads "row N, name (url): verdict". The name here starts with the loopback host
    // and port.
    EXPECT_TRUE(check.out.startsWith("row 1, 127.0.0.1:")) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains("late.html): ok\n")) << check.out.toStdString();

    // With --settle 0, parse reads the page right after load, when only the search box q exists.
    // The import replaces the earlier site, so the file holds just this reading.
    const CliRun hasty = KelvaneData({"parse", "--settle", "0", "--no-suggest", page("late.html")});
    ASSERT_EQ(KelvaneData({"import", "sites"}, hasty.out).exitCode, 0);
    EXPECT_EQ(ReadSites(), QList{Site(page("late.html"), "|q|")});
}

// Forms built from a server's answer, fetched or asked for the old way: the
// page is not quiet while the answer is on its way, so parse waits for it.
TEST_F(CliWeb, ParseWaitsForAFormBuiltFromAServerAnswer) {
    // fields.txt is answered 600 ms late, so the form exists only after that delay.
    server.addSlowPage("/fields.txt", "<input name=title><input name=url>", 600);
    // build is a script function that writes a form named submit, holding the fetched inputs, into
    // the #app div.
    const QByteArray build = "(html) => { document.getElementById('app').innerHTML = "
                             "'<form name=submit>' + html + '</form>'; }";
    const QList<std::pair<QString, QByteArray>> pages = {
        {"/fetched.html", "fetch('/fields.txt').then((r) => r.text()).then(" + build + ");"},
        {"/asked.html", "const ask = new XMLHttpRequest(); ask.open('GET', '/fields.txt');"
                        "ask.onload = () => (" +
                            build + ")(ask.responseText); ask.send();"},
    };
    // Each page is parsed and imported in turn. Each import replaces the sites file, so
    // ReadSites() shows only the current page.
    for (const auto &[path, script] : pages) {
        SCOPED_TRACE(path.toStdString());
        // The page also has a one-field search form. The built form, with two fields, is expected
        // to become the main form.
        server.addPage(path, "<!doctype html><form name=search><input name=q></form>"
                             "<div id=app></div><script>" +
                                 script + "</script>");
        const CliRun parse = KelvaneData({"parse", "--no-suggest", page(path.mid(1))});
        ASSERT_EQ(parse.exitCode, 0) << parse.err.toStdString();
        ASSERT_EQ(KelvaneData({"import", "sites"}, parse.out).exitCode, 0);
        EXPECT_EQ(ReadSites(), QList{Site(page(path.mid(1)), "|title|,|url|")});
    }
}

// Forms and fields where today's pages keep them: inside components (a
// login among them), behind a rich-text editor, in lists that fill after a
// choice. Check finds every field of what parse wrote.
TEST_F(CliWeb, ParseAndCheckReadComponentsEditorsAndDependentLists) {
    // The editor page loads the jodit package from the npm folder, so the test stops early when it
    // is not installed.
    ASSERT_TRUE(WebLibraryInstalled(QStringLiteral(KELVANE_NPM_DIR "/jodit/es2021/jodit.min.js")));
    server.addFolder("/web", QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
    server.addFolder("/jodit", QStringLiteral(KELVANE_NPM_DIR "/jodit"));
    // Each row pairs a page with its expected "fields;user;pass" line and the verdict check should
    // give for it.
    const struct {
        const char *page;
        const char *parsed; // fields; user field; password field
        const char *checked;
    } pages[] = {
        {"web/shadow/components.html", "|fullname|,|email|,|about|;;", "ok"},
        {"web/shadow/login.html", ";user;pass", "ok, login fields present"},
        {"web/editors/jodit.html", "|title|,|body|;;", "ok"},
        {"web/lists/dependent.html", "|title|,|country|,|state|,|city|,|category|,|subcategory|;;",
         "ok"},
    };
    for (const auto &c : pages) {
        SCOPED_TRACE(c.page);
        const CliRun parse = KelvaneData({"parse", "--format", "json", page(c.page)});
        ASSERT_EQ(parse.exitCode, 0) << parse.err.toStdString();
        // Each of these pages is parsed alone, so its definition is the first element of the
        // array.
        const QJsonValue site = QJsonDocument::fromJson(parse.out).array().at(0);
        EXPECT_EQ(QStringList({site["field"].toString(), site["userfield"].toString(),
                               site["passfield"].toString()})
                      .join(';')
                      .toStdString(),
                  c.parsed);
        const CliRun import = KelvaneData({"import", "sites", "--format", "json"}, parse.out);
        ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
        const CliRun check = KelvaneData({"check"});
        EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
        // The whole check output is compared, including the summary line for the single site.
        const QString report =
            QStringLiteral("row 1, %1 (%2): %3\n1 of 1 sites whole, 0 need attention\n")
                .arg(GetDomain(page(c.page)), page(c.page), c.checked);
        EXPECT_EQ(check.out.toStdString(), report.toStdString());
    }
}

TEST_F(CliWeb, ParseGivesTheSameDefinitionInBothFormats) {
    // The same page goes through a CSV round trip and then a JSON one. Both must import to the
    // identical definition.
    for (const QString format : {"csv", "json"}) {
        SCOPED_TRACE(format.toStdString());
        const CliRun parse =
            KelvaneData({"parse", "--format", format, "--no-suggest", page("signup.html")});
        ASSERT_EQ(parse.exitCode, 0) << parse.err.toStdString();
        const CliRun import = KelvaneData({"import", "sites", "--format", format}, parse.out);
        ASSERT_EQ(import.exitCode, 0) << import.err.toStdString();
        EXPECT_EQ(ReadSites(), QList{Site(page("signup.html"), "|first|,|last|,|email|,|about|")})
            << "--no-suggest leaves every value empty";
    }
}

// The settings file beside the program decides, the options override it.
TEST_F(CliWeb, ParseAndCheckFollowTheFillChoicesSetting) {
    // The program is copied into the working folder, so kelvane.ini written there below lies
    // beside the program that reads it.
    const QString program = QDir::current().filePath("kelvane-data");
    ASSERT_TRUE(QFile::copy(KELVANE_DATA_EXE, program));
    // Parses forms.html with the given options through the copied program and returns the first
    // site's field list.
    const auto fields = [&](const QStringList &options) {
        const CliRun parse =
            KelvaneData(QStringList{"parse", "--format", "json", page("forms.html")} + options, {},
                        {}, program);
        EXPECT_EQ(parse.exitCode, 0) << parse.err.toStdString();
        return QJsonDocument::fromJson(parse.out).array().at(0)["field"].toString();
    };
    // classic leaves out subscribe and topic, which the choices list includes in their form order.
    const QString classic = "|name|,|email|,|message|";
    const QString choices = "|name|,|email|,|subscribe|,|message|,|topic|";
    EXPECT_EQ(fields({}), choices) << "on without the setting";
    EXPECT_EQ(fields({"--no-choices"}), classic);
    // With fillchoices false in the settings file, parse drops the choice fields, and the
    // --choices option turns them back on.
    IniFile("kelvane.ini").WriteBool("option", "fillchoices", false);
    EXPECT_EQ(fields({}), classic);
    EXPECT_EQ(fields({"--choices"}), choices);

    // A stored site that needs only the choice fields: check calls them not fillable when the
    // setting is off, and passes them with --choices.
    ASSERT_TRUE(SaveSitesFile(SitesFileName, {Site(page("forms.html"), "|topic|,|subscribe|")}).ok);
    const CliRun off = KelvaneData({"check"}, {}, {}, program);
    EXPECT_TRUE(off.out.contains("not fillable: \"topic\", \"subscribe\"")) << off.out.data();
    const CliRun on = KelvaneData({"check", "--choices"}, {}, {}, program);
    EXPECT_EQ(on.exitCode, 0) << on.out.data();
}

TEST_F(CliWeb, ParseNamesEveryFailedPageAndGoesOn) {
    // Each failing address is paired with the reason its error line must contain. Port 1 on the
    // loopback is expected to refuse the connection.
    const QList<std::pair<QString, QString>> failures = {
        {hangingPage(), "no answer within 2 s"},
        {page("pixel.png"), "not an HTML page (its type is image/png)"},
        {page("plain.txt"), "not an HTML page (its type is text/plain)"},
        {page("archive.zip"), "not an HTML page (its type is application/zip)"},
        {page("missing.html"), "HTTP status 404"},
        {"http://127.0.0.1:1/", "could not be loaded"},
    };
    // A two-second time-out bounds the hanging page, matching its expected "no answer within 2 s".
    QStringList args = {"parse", "--timeout", "2"};
    for (const auto &[url, reason] : failures)
        args.append(url);
    args.append(page("signup.html"));
    // An address with a scheme but no host is refused before anything is loaded.
    args.append("http://");

    const CliRun parse = KelvaneData(args);
    // Any failed page makes the exit status 1, yet the one good page is still written to standard
    // output.
    EXPECT_EQ(parse.exitCode, 1);
    for (const auto &[url, reason] : failures) {
        // The error lines that mention this address are gathered, and at least one must give its
        // reason.
        const QString lines = parse.err.split('\n').filter(url).join('\n');
        EXPECT_TRUE(lines.contains(reason)) << url.toStdString() << ": " << lines.toStdString();
    }
    EXPECT_TRUE(parse.err.contains("kelvane-data: http://: Cannot open 'http://': no host\n"))
        << parse.err.toStdString();
    ASSERT_EQ(KelvaneData({"import", "sites"}, parse.out).exitCode, 0);
    // Without --no-suggest, parse fills suggested values; here only the email field gets one.
    EXPECT_EQ(ReadSites(), QList{Site(page("signup.html"), "|first|,|last|,|email|,|about|", 6,
                                      "||,||,|Email|,||")});
}

// A run with no usable page writes nothing. Import refuses empty input, so the stored site
// survives.
TEST_F(CliWeb, ParseWithNoUsablePageLeavesAnImportNothingToReplace) {
    const QList<TStringsite> before = {Site("http://kept.example/", "|a|")};
    ASSERT_TRUE(SaveSitesFile(SitesFileName, before).ok);
    const CliRun parse = KelvaneData({"parse", page("pixel.png")});
    EXPECT_EQ(parse.exitCode, 1);
    EXPECT_TRUE(parse.out.isEmpty());
    EXPECT_NE(KelvaneData({"import", "sites"}, parse.out).exitCode, 0);
    EXPECT_EQ(ReadSites(), before);
}

// Each row stores a site with the report check must give for it. Together they cover missing
// fields, hidden fields, login pages, time-outs and bad addresses.
TEST_F(CliWeb, CheckReportsWhatEachSiteLost) {
    struct Row {
        TStringsite site;
        QString report;
    };
    const QString signup = page("signup.html");
    // Rows 1 and 4 are in category 1 and the rest in the default category 6, which the selections
    // below rely on.
    const QList<Row> rows = {
        {Site(signup, "|first|,|last|,|email|,|about|", 1), "ok"},
        {Site(signup, "|first|,|phone|,|email|,|fax|"), "missing: \"phone\", \"fax\""},
        {Site(page("hidden.html"), "|first|,|email|"), "not fillable: \"email\""},
        {WithLogin(Site(page("forms.html"), "|q|,|message|", 1), page("login.html"), "user",
                   "pass"),
         "ok, login fields present"},
        {WithLogin(Site(signup, "|first|"), page("login.html"), "user", "pin"),
         "login missing: \"pin\""},
        {WithLogin(Site(signup, "|first|"), signup, "email", ""), "login: no pass field named"},
        {Site(hangingPage(), "|first|"), "page not checked: no answer within 2 s"},
        {Site("", "|first|"), "page not checked: Cannot open '': no address"},
        {Site("http://", "|first|"), "page not checked: Cannot open 'http://': no host"},
    };
    QList<TStringsite> sites;
    for (const Row &row : rows)
        sites.append(row.site);
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);

    // Some rows need attention, so the run exits 1.
    const CliRun check = KelvaneData({"check", "--timeout", "2"});
    EXPECT_EQ(check.exitCode, 1);
    QStringList expected;
    // Rows are numbered from 1 in file order, so i + 1.
    for (qsizetype i = 0; i < rows.size(); ++i)
        expected.append(QStringLiteral("row %1, %2 (%3): %4")
                            .arg(i + 1)
                            .arg(rows[i].site.name, rows[i].site.url, rows[i].report));
    // Only rows 1 and 4 report "ok", so 2 of the 9 sites are whole.
    expected.append("2 of 9 sites whole, 7 need attention");
    EXPECT_EQ(QString::fromLocal8Bit(check.out).split('\n', Qt::SkipEmptyParts), expected);
    // Progress as pages end: every page counted, the last line says all are done.
    const QStringList progress = check.err.split('\n').filter(" pages done, ");
    ASSERT_FALSE(progress.isEmpty()) << check.err.toStdString();
    // The backreference \1 forces the count done to equal the total. The three failed pages are
    // the hanging one and the two unusable addresses.
    EXPECT_TRUE(QRegularExpression("^kelvane-data: (\\d+) of \\1 pages done, 3 failed: ")
                    .match(progress.last())
                    .hasMatch())
        << check.err.toStdString();

    // The selections: exit status 0 only when every selected site is whole.
    // With a category, sites are numbered as the main window's Site No.
    const auto named = [&](const char *number, qsizetype row) {
        return QStringLiteral("%1, %2 (").arg(number, rows[row].site.name);
    };
    // Category 1 holds rows 1 and 4, so they are its Site No 1 and 2, and both are ok, giving 0.
    // Category 6 starts at row 2, which has missing fields, giving 1. With two --site options the
    // lines come in row order, and row 3 is not fillable, giving 1.
    const QList<std::tuple<QStringList, QStringList, int>> selections = {
        {{"--category", "1"}, {named("Site No 1", 0), named("Site No 2", 3)}, 0},
        {{"--site", "3", "--site", "1"}, {named("row 1", 0), named("row 3", 2)}, 1},
        {{"--category", "1", "--site", "2"}, {named("Site No 2", 3)}, 0},
        {{"--category", "6", "--site", "1"}, {named("Site No 1", 1)}, 1},
    };
    for (const auto &[options, checked, exitCode] : selections) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const CliRun selected = KelvaneData(QStringList{"check"} + options);
        EXPECT_EQ(selected.exitCode, exitCode) << selected.err.toStdString();
        QStringList lines = QString::fromLocal8Bit(selected.out).split('\n', Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // The last line is the summary, which is not matched against the selected rows.
        lines.removeLast();
        ASSERT_EQ(lines.size(), checked.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].startsWith(checked[i])) << lines[i].toStdString();
    }
}

// Standard error without the progress lines, which come as pages finish.
QStringList Reports(const QString &err) {
    // Progress lines arrive in whatever order pages end, so they are dropped before runs with
    // different job counts are compared.
    QStringList reports;
    for (const QString &line : err.split('\n'))
        if (!line.contains(" pages done, "))
            reports.append(line);
    return reports;
}

// parse and check, each a test of its own.
class CliWebCommand : public CliWeb, public ::testing::WithParamInterface<const char *> {};

TEST_P(CliWebCommand, ManyPagesAtOnceWriteWhatOnePageAtATimeWrites) {
    // Failures between good pages, and slow pages that finish after later ones.
    server.addSlowPage("/slow-signup", FixtureBytes("signup.html"), 1500);
    server.addSlowPage("/slow-login", FixtureBytes("login.html"), 1000);
    const QStringList pages = {page("slow-signup"),  hangingPage(),      page("forms.html"),
                               page("missing.html"), page("plain.txt"),  page("slow-login"),
                               page("archive.zip"),  page("login.html"), page("signup.html")};
    QList<TStringsite> sites;
    for (const QString &url : pages)
        sites.append(Site(url, "|first|,|user|"));
    // forms.html logs in through the slow login page, and slow-login logs in through the hanging
    // page, so login loads are also delayed or failed.
    sites[2] = WithLogin(sites[2], page("slow-login"), "user", "pass");
    sites[5] = WithLogin(sites[5], hangingPage(), "user", "pass");
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);

    const QString command = GetParam();
    // parse takes the addresses as arguments, while check reads them from the sites file. --jobs
    // is left last so that its value can be appended.
    const QStringList args =
        (command == "parse" ? QStringList{command} + pages : QStringList{command}) +
        QStringList{"--timeout", "3", "--jobs"};
    const CliRun one = KelvaneData(args + QStringList{"1"});
    const CliRun four = KelvaneData(args + QStringList{"4"});
    EXPECT_EQ(one.exitCode, 1);
    EXPECT_EQ(four.exitCode, one.exitCode);
    EXPECT_FALSE(one.out.isEmpty());
    // The output and error reports must be byte-identical with one job and with four: results are
    // written in list order, not in the order pages end.
    EXPECT_EQ(four.out, one.out);
    EXPECT_EQ(Reports(four.err), Reports(one.err));
}

INSTANTIATE_TEST_SUITE_P(Commands, CliWebCommand, ::testing::Values("parse", "check"));

TEST_F(CliWeb, AHangingPageHoldsUpTheOthersNoLongerThanItsTimeOut) {
    // Six signup addresses made distinct by their query strings, after one page that never
    // answers.
    QStringList pages = {hangingPage()};
    for (int k = 0; k < 6; ++k)
        pages.append(page(QStringLiteral("signup.html?%1").arg(k)));
    const CliRun parse =
        KelvaneData(QStringList{"parse", "--timeout", "20", "--jobs", "2"} + pages);
    EXPECT_EQ(parse.exitCode, 1);
    // The other pages all loaded beside it while it waited for its time-out.
    const QStringList progress = parse.err.split('\n').filter(" pages done, ");
    // Each of the seven pages gives one progress line as it ends.
    ASSERT_EQ(progress.size(), pages.size());
    // The hanging page ends last, after its 20 s time-out, so the final progress line names it.
    EXPECT_TRUE(progress.last().startsWith("kelvane-data: 7 of 7 pages done, 1 failed: "));
    EXPECT_TRUE(progress.last().endsWith(hangingPage())) << progress.last().toStdString();
    // All six signup pages are in the output even though one job stayed stuck the whole time.
    EXPECT_EQ(QString::fromUtf8(parse.out).count("signup.html?"), 6);
}

// A script that never ends holds its page's process: the pages after it,
// of the same host and in the same loader, are loaded and checked all the same.
TEST_F(CliWeb, APageThatNeverStopsComputingSlowsNoLaterPageOfItsHost) {
    // spin.html loops at once and spin-later.html after 50 ms, so one blocks during load and the
    // other after it.
    server.addPage("/spin.html", "<form><input name=a></form><script>while (true) {}</script>");
    server.addPage("/spin-later.html",
                   "<form><input name=b></form>"
                   "<script>setTimeout(() => { while (true) {} }, 50)</script>");
    const QStringList pages = {page("spin.html"), page("signup.html"), page("spin-later.html"),
                               page("forms.html"), page("signup.html?again")};
    // With one job, every page of this host goes through the same loader, after the pages that
    // never stop computing.
    const CliRun parse = KelvaneData(QStringList{"parse", "--timeout", "3", "--jobs", "1"} + pages);
    EXPECT_EQ(parse.exitCode, 1);
    // The two computing pages fail with different messages, one during load and one after.
    // page("spin") is a prefix of both addresses.
    EXPECT_EQ(Reports(parse.err).filter(page("spin")),
              QStringList({"kelvane-data: " + page("spin.html") + ": no answer within 3 s",
                           "kelvane-data: " + page("spin-later.html") +
                               ": The page did not answer in time."}));
    // Each later page appears in the default CSV output as its address followed by a comma.
    for (const QString &later : {pages[1], pages[3], pages[4]})
        EXPECT_TRUE(parse.out.contains(later.toUtf8() + ",")) << later.toStdString();

    // check gets the same mix: two computing pages and two ordinary ones whose fields exist.
    ASSERT_TRUE(SaveSitesFile(SitesFileName, {Site(pages[0], "|a|"), Site(pages[1], "|first|"),
                                              Site(pages[2], "|b|"), Site(pages[3], "|q|")})
                    .ok);
    const CliRun check = KelvaneData({"check", "--timeout", "3", "--jobs", "1"});
    // Only the signup and forms sites are whole.
    EXPECT_TRUE(check.out.endsWith("2 of 4 sites whole, 2 need attention\n"))
        << check.out.toStdString();
    for (const QString &later : {pages[1], pages[3]})
        EXPECT_TRUE(check.out.contains(later.toUtf8() + "): ok\n")) << check.out.toStdString();
}

// Usage errors exit 2. A selection that names no site, or a missing sites file, exits 1. No case
// may write output.
TEST_F(CliWeb, RefusesWrongArgumentsBeforeLoadingAnything) {
    ASSERT_TRUE(SaveSitesFile(SitesFileName, {Site(page("signup.html"), "|first|")}).ok);
    const QList<std::tuple<QStringList, int, QString>> cases = {
        {{"parse"}, 2, "at least one address"},
        {{"parse", page("signup.html"), "--category", "7"}, 2, "category"},
        {{"parse", page("signup.html"), "--format", "xml"}, 2, "unknown format"},
        {{"parse", page("signup.html"), "--timeout", "0"}, 2, "time-out"},
        {{"parse", page("signup.html"), "--timeout"}, 2, "needs a value"},
        {{"parse", page("signup.html"), "--settle", "-1"}, 2, "--settle"},
        {{"check", "--settle", "soon"}, 2, "--settle"},
        {{"parse", page("signup.html"), "--jobs", "0"}, 2, "--jobs takes a number of pages"},
        {{"check", "--jobs", "65"}, 2, "--jobs takes a number of pages from 1 to 64"},
        {{"check", "--site", "0"}, 2, "site number"},
        {{"check", "--site", "2"}, 1, "no site at row 2: the file holds 1"},
        {{"check", "--category", "1", "--site", "1"},
         1,
         "no Site No 1 in category 1 (Classified Ads): it holds 0"},
        {{"check", "--file", "None.qsf"}, 1, "no sites file"},
    };
    for (const auto &[args, exitCode, message] : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun run = KelvaneData(args);
        EXPECT_EQ(run.exitCode, exitCode);
        EXPECT_TRUE(run.err.contains(message)) << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    // The server saw no request, so every refusal happened before any page was loaded.
    EXPECT_TRUE(server.requests.isEmpty());
}

// QT_QPA_PLATFORM names a platform that does not exist, so a run that created a GUI application
// would fail. Success shows that export and import work without it.
TEST_F(CliWeb, ExportAndImportNeedNoDisplayNorEngine) {
    const QList<TStringsite> sites = {Site("http://a.example/", "|a|")};
    ASSERT_TRUE(SaveSitesFile(SitesFileName, sites).ok);
    const QStringList noPlatform = {"QT_QPA_PLATFORM=no-such-platform"};
    const CliRun exported = KelvaneData({"export", "sites"}, {}, noPlatform);
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const CliRun imported = KelvaneData({"import", "sites"}, exported.out, noPlatform);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_EQ(ReadSites(), sites);
}

} // namespace

// alert(), confirm() and prompt() would wait for a user the tool does not
// have: each is dismissed at once and counted, and every page still ends.
TEST_F(CliWeb, ScriptDialogsAreDismissedAndCountedAndNoPageHangs) {
    // One page raises three dialogs of different kinds, and another raises 200 alerts in a row.
    server.addPage("/dialogs.html", "<form><input name=a><input name=b></form>"
                                    "<script>alert('one'); confirm('two?'); prompt('three?', 'x');"
                                    "</script>");
    server.addPage("/alerts.html", "<form><input name=c><input name=d></form>"
                                   "<script>for (let i = 0; i < 200; ++i) alert(i);</script>");
    const CliRun parse = KelvaneData({"parse", "--timeout", "20", page("dialogs.html"),
                                      page("alerts.html"), page("signup.html")});
    // Dismissed dialogs are noted on standard error without counting as failures.
    EXPECT_EQ(parse.exitCode, 0) << parse.err.toStdString();
    EXPECT_TRUE(parse.err.contains(page("dialogs.html") + ": 3 script dialogs dismissed"))
        << parse.err.toStdString();
    EXPECT_TRUE(parse.err.contains(page("alerts.html") + ": 200 script dialogs dismissed"))
        << parse.err.toStdString();
    for (const QString name : {"dialogs.html", "alerts.html", "signup.html"})
        EXPECT_TRUE(parse.out.contains(page(name).toUtf8())) << name.toStdString();

    ASSERT_TRUE(SaveSitesFile(SitesFileName, {Site(page("dialogs.html"), "|a|,|b|"),
                                              Site(page("signup.html"), "|first|")})
                    .ok);
    const CliRun check = KelvaneData({"check", "--timeout", "20"});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    const QStringList lines = QString::fromLocal8Bit(check.out).split('\n');
    // check appends the dialog count to the end of the page's report line.
    EXPECT_TRUE(
        lines.filter(page("dialogs.html")).value(0).endsWith("; 3 script dialogs dismissed"))
        << check.out.toStdString();
    // A page without dialogs gets no such note.
    EXPECT_FALSE(lines.filter(page("signup.html")).value(0).contains("dismissed"));
}

// The attack a local page made on the data files, run through parse: the
// field list it builds from what it read holds nothing from the file.
TEST_F(CliWeb, ParseOfALocalPageReadsNothingOfTheDataFiles) {
    // The secret is stored as a site's password, and below it must show up neither in the parse
    // output nor in any request to the server.
    const QString secret = QStringLiteral("s3cret-in-the-sites-file");
    TStringsite stored = Site("http://bank.example/", "|a|");
    stored.password = secret;
    ASSERT_TRUE(SaveSitesFile(SitesFileName, {stored}).ok);
    QFile attack(QStringLiteral(KELVANE_FIXTURES_DIR "/web/limits/steal-local.html"));
    ASSERT_TRUE(attack.copy(QDir::current().filePath("steal-local.html")));

    const QString address =
        QUrl::fromLocalFile(QDir::current().filePath("steal-local.html")).toString() +
        "?server=" + server.url("");
    // Every form's fields, read before the page's own navigation a second on.
    const CliRun parse =
        KelvaneData({"parse", "--all-forms", "--settle", "0", "--format", "json", address});
    EXPECT_EQ(parse.exitCode, 0) << parse.err.toStdString();
    // The page records what it managed to read in its field names; this marker is what it writes
    // when it read nothing.
    EXPECT_TRUE(parse.out.contains("stolen:nothing")) << parse.out.toStdString();
    EXPECT_FALSE(parse.out.contains(secret.toUtf8()));
    // sawText checks everything the server received, so the secret was never sent out from the
    // page.
    EXPECT_FALSE(server.sawText(secret));
}

// A web page that sends the browser to the demo pages, whichever way and
// whenever, never has the demo's form reported under its address; the demo
// page named by the user still parses.
TEST_F(CliWeb, ParseReportsNoDemoFormUnderAWebPagesAddress) {
    // The demo page is reached in four ways: while loading, 100 ms after load, inside an iframe,
    // and through an HTTP redirect.
    const QString demo = DemoAddress("classified", "classified.html");
    const QByteArray form = "<form><input name=own></form>";
    // go is a script statement that points the window at the demo address.
    const QByteArray go = "location = '" + demo.toUtf8() + "'";
    server.addPage("/while-loading.html", form + "<script>" + go + "</script>");
    server.addPage("/once-loaded.html",
                   form + "<script>setTimeout(() => { " + go + " }, 100)</script>");
    server.addPage("/framed.html", form + "<iframe src='" + demo.toUtf8() + "'></iframe>");
    server.addRedirect("/redirected", demo);
    const QString refusal =
        QStringLiteral("Cannot open '%1': a web page may not open the demo pages").arg(demo);

    // The demo page is also named directly as the last argument.
    const CliRun parse =
        KelvaneData({"parse", "--all-forms", "--format", "json", page("while-loading.html"),
                     page("once-loaded.html"), page("framed.html"), page("redirected"), demo});
    // Two of the web pages are refused, so the exit status is 1.
    EXPECT_EQ(parse.exitCode, 1);
    QStringList parsed;
    for (const QJsonValue &site : QJsonDocument::fromJson(parse.out).array())
        parsed.append(site["url"].toString() + " " + site["field"].toString());
    // The immediate navigation and the redirect leave nothing under their own addresses. The late
    // navigation and the iframe still report only their own form. The demo named by the user
    // parses with its full field list.
    EXPECT_EQ(parsed,
              QStringList({page("once-loaded.html") + " |own|", page("framed.html") + " |own|",
                           demo + " |ad_title|,|ad_section|,|ad_text|,|keywords|,"
                                  "|contact_name|,|email|,|phone|,|city|"}));
    // The refusal names the web page's address, followed by the reason it may not open the demo
    // pages.
    for (const QString name : {"while-loading.html", "redirected"})
        EXPECT_TRUE(parse.err.contains(page(name) + ": " + refusal)) << parse.err.toStdString();
}
