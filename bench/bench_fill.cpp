// Fill on a page of 20 forms with 25 text fields each: from the command to
// the last value written, against the floor of one script call that writes
// the same values directly.

#include "global/global.h"
#include "web/browser.h"
#include "web/formfiller.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {

constexpr int FormsOnPage = 20;
constexpr int FieldsPerForm = 25;

QString fieldName(int i) {
    return QStringLiteral("field%1").arg(i);
}

QString writePage(const QTemporaryDir &dir) {
    const QString path = dir.filePath("forms.html");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QTextStream out(&file);
    out << "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body>\n";
    for (int f = 0; f < FormsOnPage; ++f) {
        out << "<form name='form" << f << "'>";
        for (int i = 0; i < FieldsPerForm; ++i)
            out << "<input type='text' name='" << fieldName(i) << "'>";
        out << "</form>\n";
    }
    out << "</body></html>\n";
    return path;
}

void defineSiteAndProfile() {
    TStringprofile profile;
    profile.profilename = "Bench";
    profile.firstname = "Ann";
    profile.email = "ann@example.org";
    Profiles = {profile};
    QStringList fields;
    QStringList values;
    for (int i = 0; i < FieldsPerForm; ++i) {
        fields.append(fieldName(i));
        values.append(i % 2 ? QStringLiteral("First Name") : QStringLiteral("Literal %1").arg(i));
    }
    TStringsite site;
    site.field = JoinList(fields);
    site.value = JoinList(values);
    Sites = {site};
}

struct Engine {
    QTemporaryDir dir;
    QWebEngineView view;
    Browser browser{&view};

    Engine() {
        defineSiteAndProfile();
        bool loaded = false;
        QObject::connect(&browser, &Browser::documentComplete,
                         [&](bool topLevel, const QString &, bool) { loaded |= topLevel; });
        browser.Navigate(QUrl::fromLocalFile(writePage(dir)).toString());
        waitFor([&] { return loaded; });
    }

    static void waitFor(const std::function<bool()> &done) {
        QEventLoop loop;
        while (!done())
            loop.processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

Engine *sharedEngine = nullptr; // lives between QApplication's birth and death

Engine &engine() {
    return *sharedEngine;
}

void BM_FillCommand(benchmark::State &state) {
    Engine &e = engine();
    int written = 0;
    for (auto _ : state) {
        bool done = false;
        e.browser.takeDocument([&](DocumentSnapshot &snapshot) {
            HtmlDocument *document = snapshot.html();
            FillForms(document, 0, 0);
            e.browser.apply(*document, [&](int count) {
                written = count;
                done = true;
            });
        });
        Engine::waitFor([&] { return done; });
    }
    if (written != FormsOnPage * FieldsPerForm)
        state.SkipWithError("not every field was written");
}
BENCHMARK(BM_FillCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the command: reading the page, and applying a plan.
void BM_Snapshot(benchmark::State &state) {
    Engine &e = engine();
    for (auto _ : state) {
        bool done = false;
        e.browser.takeDocument([&](DocumentSnapshot &) { done = true; });
        Engine::waitFor([&] { return done; });
    }
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ApplyPlan(benchmark::State &state) {
    Engine &e = engine();
    DocumentSnapshot snapshot = e.browser.documentNow();
    HtmlDocument *document = snapshot.html();
    FillForms(document, 0, 0);
    for (auto _ : state) {
        bool done = false;
        e.browser.apply(*document, [&](int) { done = true; });
        Engine::waitFor([&] { return done; });
    }
}
BENCHMARK(BM_ApplyPlan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: one script call writing the same values straight into the
// fields; with argument 1 it also sends each field's input and change events.
void BM_DirectScriptFloor(benchmark::State &state) {
    Engine &e = engine();
    QJsonArray values;
    for (int i = 0; i < FieldsPerForm; ++i)
        values.append(i % 2 ? QStringLiteral("Ann") : QStringLiteral("Literal %1").arg(i));
    QString script =
        QStringLiteral("((values) => { for (const form of document.forms) "
                       "values.forEach((v, i) => { form.elements[i].value = v; }); })(") +
        QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact)) + ")";
    if (state.range(0))
        script.replace("form.elements[i].value = v;",
                       "const el = form.elements[i]; el.value = v; "
                       "el.dispatchEvent(new Event('input', {bubbles: true})); "
                       "el.dispatchEvent(new Event('change', {bubbles: true}));");
    for (auto _ : state) {
        bool done = false;
        e.view.page()->runJavaScript(script, 0, [&](const QVariant &) { done = true; });
        Engine::waitFor([&] { return done; });
    }
}
BENCHMARK(BM_DirectScriptFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    sharedEngine = new Engine;
    benchmark::RunSpecifiedBenchmarks();
    delete sharedEngine;
    benchmark::Shutdown();
    return 0;
}
