// kelvane-data parse over real-world pages gives the main form's field list
// and the login form's fields, as an independent reading of each page says.

#include "global/global.h"
#include "support/workdir.h"

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

namespace {

// Reads each form's fillable fields from the form owner of each control, and
// its login fields: a form with exactly one password box logs in with the
// nearest text box before it.
const char *const IndependentReading = R"JS(
(() => {
  const textTypes = ['text', 'password', 'email', 'tel', 'url', 'search', 'number'];
  const forms = Array.from(document.querySelectorAll('form'));
  const lists = forms.map(() => ({names: [], controls: []}));
  for (const el of document.querySelectorAll('input, textarea')) {
    const owner = forms.indexOf(el.form);
    if (owner < 0)
      continue;
    const input = el.localName === 'input';
    if (!input || textTypes.includes(el.type))
      lists[owner].names.push(el.getAttribute('name') ?? '');
    if (input && textTypes.includes(el.type))
      lists[owner].controls.push({key: el.getAttribute('name') || el.id,
                                  password: el.type === 'password'});
  }
  return JSON.stringify(lists.map(({names, controls}) => {
    const passwords = controls.filter(c => c.password);
    if (passwords.length !== 1)
      return {names};
    const at = controls.indexOf(passwords[0]);
    const user = controls.slice(0, at).reverse().find(c => !c.password);
    return user && user.key && passwords[0].key
        ? {names, user: user.key, pass: passwords[0].key} : {names};
  }));
})()
)JS";

constexpr quint32 ReadingWorld = 7;

struct Expected {
    QString field;
    bool login = false;
    QString userfield;
    QString passfield;
};

bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeoutMs);
    QEventLoop loop;
    while (!done() && deadline.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The login form is the first form with login fields; the main form the one
// with the most fields (at least two, first on ties) that is not the login
// form; failing both, the first form.
Expected ExpectedFromReading(const QByteArray &json) {
    Expected expected;
    const QJsonArray forms = QJsonDocument::fromJson(json).array();
    qsizetype login = -1;
    for (qsizetype f = 0; f < forms.size() && login < 0; ++f)
        if (forms[f].toObject().contains("user"))
            login = f;
    if (login >= 0) {
        expected.login = true;
        expected.userfield = forms[login]["user"].toString();
        expected.passfield = forms[login]["pass"].toString();
    }
    qsizetype main = -1;
    qsizetype mostFields = 1;
    for (qsizetype f = 0; f < forms.size(); ++f) {
        const qsizetype fields = forms[f]["names"].toArray().size();
        if (f != login && fields > mostFields) {
            main = f;
            mostFields = fields;
        }
    }
    if (main < 0 && login < 0 && !forms.isEmpty())
        main = 0;
    if (main < 0)
        return expected;
    QStringList names;
    for (const QJsonValue &name : forms[main]["names"].toArray())
        names.append(name.toString());
    expected.field = JoinList(names);
    return expected;
}

Expected ReadPage(QWebEnginePage &page, const QString &url) {
    bool loaded = false;
    const auto connection =
        QObject::connect(&page, &QWebEnginePage::loadFinished, [&] { loaded = true; });
    page.load(QUrl(url));
    EXPECT_TRUE(WaitFor([&] { return loaded; }, 60000)) << url.toStdString();
    QObject::disconnect(connection);
    std::optional<QByteArray> answer;
    page.runJavaScript(IndependentReading, ReadingWorld,
                       [&](const QVariant &value) { answer = value.toString().toUtf8(); });
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }, 30000)) << url.toStdString();
    return ExpectedFromReading(answer.value_or(QByteArray("[]")));
}

QByteArray ParseAll(const QStringList &urls, const QString &jobs) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QDir::current().filePath(".data"));
    environment.insert("XDG_CACHE_HOME", QDir::current().filePath(".cache"));
    process.setProcessEnvironment(environment);
    process.start(KELVANE_DATA_EXE,
                  QStringList{"parse", "--no-choices", "--format", "json", "--jobs", jobs} + urls);
    EXPECT_TRUE(process.waitForFinished(600000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace

TEST(CliWebCorpus, ParseMatchesAnIndependentReadingOfEveryPage) {
    const QDir corpus(QStringLiteral(KELVANE_CORPUS_DIR "/forms"));
    const QStringList pages = corpus.entryList({"*.html", "*.htm"}, QDir::Files, QDir::Name);
    ASSERT_EQ(pages.size(), 80) << "the corpus is missing at " << corpus.path().toStdString();
    TempWorkDir dir;
    QStringList urls;
    for (const QString &page : pages)
        urls.append(QUrl::fromLocalFile(corpus.filePath(page)).toString());

    const QByteArray oneAtATime = ParseAll(urls, "1");
    // Pages that finish in any order are written in the order of the list.
    EXPECT_EQ(ParseAll(urls, "4"), oneAtATime);
    const QJsonArray sites = QJsonDocument::fromJson(oneAtATime).array();
    ASSERT_EQ(sites.size(), urls.size());
    QWebEngineProfile profile; // off the record: nothing kept between tests
    QWebEnginePage page(&profile);
    int withFields = 0;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        const Expected expected = ReadPage(page, urls[i]);
        const QJsonObject site = sites[i].toObject();
        EXPECT_EQ(site["url"].toString(), urls[i]);
        EXPECT_EQ(site["field"].toString(), expected.field);
        EXPECT_EQ(SplitList(site["value"].toString()).size(), SplitList(expected.field).size());
        EXPECT_EQ(site["login"].toBool(), expected.login);
        EXPECT_EQ(site["loginurl"].toString(), expected.login ? urls[i] : QString());
        EXPECT_EQ(site["userfield"].toString(), expected.userfield);
        EXPECT_EQ(site["passfield"].toString(), expected.passfield);
        withFields += expected.field.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(withFields, 0);
}
