// kelvane-data parse over real-world pages gives the main form's field list
// and the login form's fields, as an independent reading of each page says.

#include "global/global.h"
#include "support/corpus.h"
#include "support/waiting.h"
#include "support/workdir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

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

// kelvane-data parse over some addresses, running beside the test in a data
// folder of its own, so that runs side by side share no engine profile.
class ParseRun {
public:
    ParseRun(const QStringList &urls, int jobs, const QString &folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", QDir(folder).filePath(".data"));
        environment.insert("XDG_CACHE_HOME", QDir(folder).filePath(".cache"));
        process_.setProcessEnvironment(environment);
        process_.start(KELVANE_DATA_EXE, QStringList{"parse", "--no-choices", "--format", "json",
                                                     "--jobs", QString::number(jobs)} +
                                             urls);
    }
    // Waits for the end of the run; its standard output.
    QByteArray output() {
        if (process_.state() != QProcess::NotRunning) {
            EXPECT_TRUE(process_.waitForFinished(600000));
        }
        EXPECT_EQ(process_.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process_.exitCode(), 0) << process_.readAllStandardError().toStdString();
        return process_.readAllStandardOutput();
    }

private:
    QProcess process_;
};

// The independent reading of every page, a few pages at a time in pages of
// an engine profile that keeps nothing.
QList<Expected> ReadIndependently(const QStringList &urls) {
    constexpr int PagesAtOnce = 4;
    QWebEngineProfile profile;
    std::vector<std::unique_ptr<QWebEnginePage>> pages;
    QList<bool> loaded(PagesAtOnce, false);
    for (int slot = 0; slot < PagesAtOnce; ++slot) {
        pages.push_back(std::make_unique<QWebEnginePage>(&profile));
        QObject::connect(pages.back().get(), &QWebEnginePage::loadFinished,
                         [&loaded, slot] { loaded[slot] = true; });
    }
    QList<Expected> expected(urls.size());
    const SideBySideLoads loads{
        [&](int slot, qsizetype item) {
            loaded[slot] = false;
            pages[slot]->load(QUrl(urls[item]));
        },
        [&](int slot) { return loaded[slot]; },
        [&](int slot, qsizetype item) {
            std::optional<QByteArray> answer;
            pages[slot]->runJavaScript(
                IndependentReading, ReadingWorld,
                [&](const QVariant &value) { answer = value.toString().toUtf8(); });
            EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }, 30000))
                << urls[item].toStdString();
            expected[item] = ExpectedFromReading(answer.value_or(QByteArray("[]")));
        }};
    EXPECT_TRUE(LoadSideBySide(urls.size(), PagesAtOnce, loads, 60000));
    return expected;
}

} // namespace

class CliWebCorpus : public ::testing::TestWithParam<int> {};

// Each part of the corpus is parsed one page at a time and, beside it, four
// pages at a time: pages that finish in any order are written in the order
// of the list.
TEST_P(CliWebCorpus, ParseMatchesAnIndependentReadingOfEveryPage) {
    const QStringList all = CorpusPages();
    ASSERT_EQ(all.size(), CorpusPageCount)
        << "the corpus is missing at " << CorpusForms.toStdString();
    const QStringList pages = CorpusPart(all, GetParam());
    TempWorkDir dir;
    QStringList urls;
    for (const QString &page : pages)
        urls.append(CorpusUrl(page).toString());

    ParseRun oneAtATime(urls, 1, dir.file("one"));
    ParseRun fourAtATime(urls, 4, dir.file("four"));
    const QList<Expected> readings = ReadIndependently(urls);
    const QByteArray output = oneAtATime.output();
    EXPECT_EQ(fourAtATime.output(), output);
    const QJsonArray sites = QJsonDocument::fromJson(output).array();
    ASSERT_EQ(sites.size(), urls.size());
    int withFields = 0;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        SCOPED_TRACE(pages[i].toStdString());
        const Expected &expected = readings[i];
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

INSTANTIATE_TEST_SUITE_P(Parts, CliWebCorpus, ::testing::Range(0, CorpusParts));
