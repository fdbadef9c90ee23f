// Start-up: every window created and the main window shown until its first
// paint, with 10,000 sites and 1,000 profiles, against the floor of an empty
// browser window shown the same way.
#include "main/forms.h"
#include "main/main.h"
#include "startup_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <benchmark/benchmark.h>

namespace {
using startup::ProfileCount;
using startup::SiteCount;
using startup::StartUpData;

// Counts paint events reaching any widget of one window.
class FirstPaint : public QObject {
public:
    // The filter sits on the application object, so it sees the events of every object before they
    // reach their targets; the destructor takes it off again, so each FirstPaint watches only its
    // own iteration.
    explicit FirstPaint(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            if (auto *widget = qobject_cast<QWidget *>(watched);
                widget && widget->window() == window_)
                painted_ = true;
        // Returning false lets every event, paint events included, go on to its widget, so
        // watching does not change what gets drawn.
        return false;
    }
    void wait() {
        // With WaitForMoreEvents each pass blocks for up to 10 ms instead of spinning, and the
        // loop has no time limit of its own.
        while (!painted_)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                            10);
    }

private:
    QWidget *window_;
    bool painted_ = false;
};

void BM_StartUp(benchmark::State &state) {
    // Built once, outside the timed loop, so writing the sites, profiles and settings file is not
    // counted; it also stays the current folder for every iteration.
    StartUpData data;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        PreloadDataFiles(); // as the program does before creating its windows
        CreateForms();
        FirstPaint paint(Form1);
        Form1->show();
        paint.wait();
        // Only preloading, creating the forms and showing the window until its first paint are
        // timed; the teardown after this line is not.
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        DestroyForms();
        // Handles the events the teardown left behind before the next iteration's clock starts.
        QCoreApplication::processEvents();
    }
    state.counters["sites"] = SiteCount;
    state.counters["profiles"] = ProfileCount;
}
// UseManualTime reports the SetIterationTime values, and MinTime(3) repeats until they add up to
// at least 3 s.
BENCHMARK(BM_StartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_EmptyBrowserWindow(benchmark::State &state) {
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        auto *window = new QWidget;
        auto *layout = new QVBoxLayout(window);
        layout->addWidget(new QWebEngineView(window));
        window->resize(1008, 664);
        FirstPaint paint(window);
        window->show();
        paint.wait();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        delete window;
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_EmptyBrowserWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3);
} // namespace

int main(int argc, char **argv) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A platform the caller has already chosen is kept; otherwise the benchmark runs offscreen,
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt WebEngine needs shared OpenGL contexts, and this attribute must be set before the
    // QApplication is constructed.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
