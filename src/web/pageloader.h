#pragma once

// Loading pages headless in one engine, several at once when wanted. Used by
// "kelvane-data parse" and "kelvane-data check".

#include "web/browser.h"

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

class QWebEngineLoadingInfo;
class QWebEngineProfile;
class QWebEngineView;

inline constexpr int DefaultPageTimeoutSeconds = 30;
// Long enough to see a form that a page's script renders a moment after the
// load (the watcher reports 250 ms after the last new field).
inline constexpr int DefaultSettleMs = 1000;

// How long a load may take, and how long the loaded page may be watched for
// new fields: it is read once it is quiet, at the latest when no new field
// has come for settleMs.
struct PageWait {
    int timeoutMs = DefaultPageTimeoutSeconds * 1000;
    int settleMs = DefaultSettleMs;
};

// The outcome of one load: the page's document, or why there is none.
struct PageLoad {
    bool loaded = false;
    QString failure; // why, when not loaded
    DocumentSnapshot snapshot;
    int dismissedDialogs = 0; // script dialogs the page opened

    // The HTML document of a loaded page; nullptr when there is none.
    HtmlDocument *html();
};

// One engine view that loads one page at a time; loaders share the
// browser's profile until one has to cut a page at its time-out. A load runs
// on the caller's event loop: start() returns at once and whenDone is called
// when the page is read or has failed. start() is not to be called from
// inside the engine's signals (whenDone included): it may replace the page.
class PageLoader {
public:
    PageLoader();
    ~PageLoader();

    // Loads address, waits for its top-level document and for its fields to
    // settle (all within wait.timeoutMs) and reads it. A failed load, a
    // time-out or a page that is not HTML comes back with loaded false and
    // the reason; fields still coming at the time-out do not fail the load.
    PageLoad load(const QString &address, const PageWait &wait);

    void start(const QString &address, const PageWait &wait);
    bool busy() const { return step_ != Step::Idle && step_ != Step::Done; }
    // The finished load's outcome; the loader is free for the next one.
    PageLoad take();
    std::function<void()> whenDone;

    Browser &browser() { return *browser_; }

private:
    // Loading: until the engine ends the load or the time-out. Stopping: a
    // timed-out load winding down. AwaitingType: a page the engine would
    // download, until its type is known. Settling: until no new field comes
    // for wait.settleMs, or until the page is quiet. Checking: the watcher is asked whether fields
    // are still coming. Reading: the document is being read. Every step waits for the page's answer
    // on the caller's event loop, never in a loop of its own, so the other loaders' pages go on
    // meanwhile.
    enum class Step { Idle, Loading, Stopping, AwaitingType, Settling, Checking, Reading, Done };

    void openPage(QWebEngineProfile *profile);
    void reopenPage();
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void onDownloadType(const QString &type);
    void onTimer();
    void onSettleTimer();
    void onFieldsPending(bool pending);
    void onQuietTimer();
    void onQuietAnswer(bool quiet);
    void checkFieldsPending();
    void settleFor(int ms);
    void finish(PageLoad result);
    void finishFailedLoad();
    void readDocument();
    void onDocument(std::optional<DocumentSnapshot> snapshot);
    // Wraps a page answer's handler so that it runs only while step is the
    // current step of the same load.
    template <class Handler> auto whileIn(Step step, Handler handler);

    std::unique_ptr<QWebEngineProfile> ownProfile_; // null: the shared one
    std::unique_ptr<QWebEngineView> view_;
    std::unique_ptr<Browser> browser_;
    bool cut_ = false;  // a page was cut at its time-out: the next gets a fresh page
    QTimer timer_;      // the current step's limit
    QTimer quietTimer_; // the next question whether the page is quiet
    bool askingQuiet_ = false;
    Step step_ = Step::Idle;
    int loadNumber_ = 0; // tells a late answer from one of the current load
    PageWait wait_;
    QDeadlineTimer deadline_;
    bool aborted_ = false;
    QString downloadType_; // content type of a page the engine would download
    QString failure_;
    PageLoad result_;
};
